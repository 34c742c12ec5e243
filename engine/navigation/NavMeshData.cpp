/*
 * Turns a list of triangles into a Detour navigation mesh and answers nearest-point and path
 * queries on it. Build filters the triangles, looks for an equal earlier build in a process-wide
 * cache, runs the Recast steps in Voxelise on a miss, then wraps its own copy of the tile bytes in
 * a mesh, a query and a crowd. Queries choose polygons through Filter, whose single filter object
 * is rewritten on each call. The query and the crowd point into the mesh, so the mesh is freed
 * last.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

#include "engine/core/Log.h"

namespace Engine {

namespace {

constexpr unsigned short WALKABLE_FLAG = 1;  // poly flags = 1 << area; built polygons are area 0
// Sizes the stack buffer for findPath. A route through more polygons than this stops short of the
// target polygon, and CalculatePath then reports it as partial.
constexpr int MAX_PATH_POLYS = 512;
constexpr int MAX_CORNERS = 256;

// Recast owns its intermediate results through these; they free themselves on every exit.
template <class T, void (*Free)(T*)>
struct RcPtr {
    T* p;
    explicit RcPtr(T* ptr) : p(ptr) {}
    ~RcPtr() { Free(p); }
    // Copying is disabled because two owners of one pointer would free it twice.
    RcPtr(const RcPtr&) = delete;
    RcPtr& operator=(const RcPtr&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Keeps the full input beside the result, so that a hit is decided by comparing values and a hash
// collision cannot return another level's mesh.
struct CacheEntry {
    uint64_t key;
    std::vector<float> vertices;
    std::vector<int> indices;
    NavMeshBuildSettings settings;
    std::vector<unsigned char> data;
};
constexpr size_t CACHE_SIZE = 16;
// The front is the entry used last. A list lets a hit move to the front by relinking its node,
// without copying the large vectors inside.
std::list<CacheEntry>& Cache() {
    static std::list<CacheEntry> cache;
    return cache;
}

// Passing an earlier result as h continues that hash, which is how Build folds vertices, indices
// and settings into one key.
uint64_t Fnv(const void* bytes, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Compares exactly, with no tolerance. A setting added to the struct must be added here and in
// HashSettings; left out here, a cached mesh built with another value of it would be returned as a
// match.
bool SameSettings(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb &&
           a.agentSlope == b.agentSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
           a.keepLargestArea == b.keepLargestArea;
}

// Field by field: the struct's padding bytes are not part of its value.
uint64_t HashSettings(const NavMeshBuildSettings& s, uint64_t h) {
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight})
        h = Fnv(&f, sizeof(f), h);
    unsigned char keep = s.keepLargestArea ? 1 : 0;
    return Fnv(&keep, 1, h);
}

// Leaves only the largest connected set of walkable polygons walkable (by area); the others are
// marked not walkable, so no filter finds them.
void KeepLargestArea(rcPolyMesh& mesh) {
    const int nvp = mesh.nvp;
    std::vector<int> component(size_t(mesh.npolys), -1);
    std::vector<double> areas;
    std::vector<int> stack;
    // Flood fill: each walkable polygon without a component starts a new one, and the stack
    // spreads its id over shared edges. The id is also the index into areas, so the two grow
    // together.
    for (int seed = 0; seed < mesh.npolys; ++seed) {
        if (component[size_t(seed)] >= 0 || mesh.areas[seed] != RC_WALKABLE_AREA) continue;
        const int id = int(areas.size());
        areas.push_back(0.0);
        component[size_t(seed)] = id;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            // A Recast polygon takes 2 * nvp entries, first its vertex indices and then the
            // neighbour across each edge. With nvp 6, polygon 3 starts at entry 36 and its
            // neighbours at 42.
            const unsigned short* poly = &mesh.polys[size_t(p) * 2 * nvp];
            int n = 0;
            // Polygons with fewer than nvp corners are padded with RC_MESH_NULL_IDX, so the first
            // one marks the end.
            while (n < nvp && poly[n] != RC_MESH_NULL_IDX)
                ++n;
            // Shoelace area in cell units; only the comparison matters.
            double a = 0.0;
            for (int i = 0; i < n; ++i) {
                const unsigned short* u = &mesh.verts[size_t(poly[i]) * 3];
                const unsigned short* v = &mesh.verts[size_t(poly[(i + 1) % n]) * 3];
                // Uses x and z only, so the area is that of the floor plan and slopes count no
                // extra. A square with corners (0,0), (4,0), (4,4), (0,4) sums to 32, which halves
                // to 16.
                a += double(u[0]) * v[2] - double(v[0]) * u[2];
            }
            areas[size_t(id)] += std::abs(a) * 0.5;
            for (int i = 0; i < n; ++i) {
                const unsigned short neighbour = poly[nvp + i];
                if (neighbour & 0x8000) continue;  // a tile border, or no neighbour
                if (neighbour >= mesh.npolys || component[neighbour] >= 0) continue;
                if (mesh.areas[neighbour] != RC_WALKABLE_AREA) continue;
                // Marked when pushed, not when popped, so a polygon reached from two sides is
                // stacked and measured once.
                component[neighbour] = id;
                stack.push_back(neighbour);
            }
        }
    }
    if (areas.size() < 2) return;
    // On a tie the first component found wins: areas of 40, 200 and 200 keep id 1.
    const int keep = int(std::max_element(areas.begin(), areas.end()) - areas.begin());
    for (int i = 0; i < mesh.npolys; ++i)
        if (component[size_t(i)] >= 0 && component[size_t(i)] != keep) mesh.areas[i] = RC_NULL_AREA;
}

// The Recast pipeline for one tile covering all the geometry; the Detour tile data, or empty.
std::vector<unsigned char> Voxelise(const std::vector<float>& verts, const std::vector<int>& tris,
                                    const NavMeshBuildSettings& s) {
    rcContext ctx(false);
    rcConfig cfg{};
    // The lower limits on both cell sizes keep the divisions below away from zero.
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
    // Metres become whole cells, rounded to the cautious side: height and radius up, climb down.
    // With the default settings, height 2.0 gives 20 cells, climb 0.4 gives 4, and radius 0.5 over
    // 0.2 cells gives 3, so walls are kept 0.6 m away.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(s.agentClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, int(std::ceil(s.agentRadius / cfg.cs)));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;  // cells²: tiny specks are dropped
    // Regions smaller than this are merged into a neighbour where possible. At 0.2 m cells, 400
    // cells are 16 m², and the minimum of 8 above is 0.32 m².
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    int nverts = int(verts.size() / 3);
    int ntris = int(tris.size() / 3);
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Bounds memory and build time: 4000 by 4000 cells, 800 m square at 0.2 m, is the largest
    // square grid that passes. The product is taken in 64 bits because two large int sizes could
    // overflow.
    if (cfg.width <= 0 || cfg.height <= 0 || int64_t(cfg.width) * cfg.height > 16'000'000) return {};

    RcPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {};
    // Must start as not walkable, since rcMarkWalkableTriangles writes only the triangles that
    // pass the slope test and leaves the rest as they are.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return {};
    // This filter can make spans walkable again, such as low kerbs, while the next two only take
    // spans away. It runs first so that they also judge what it restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
    // Erosion comes before the regions are built, so that regions and contours already keep the
    // agent's radius from walls. The distance field must exist before rcBuildRegions, which reads
    // it.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
    RcPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    if (pmesh->npolys == 0) return {};
    // Changes area values only, never polygon numbers, so the detail mesh built above still
    // matches. It must run before the next loop replaces RC_WALKABLE_AREA with 0.
    if (s.keepLargestArea) KeepLargestArea(*pmesh);
    // Walkable polygons end up in area 0, the same value as RC_NULL_AREA, so from here on only the
    // flags tell them apart. A polygon with flags 0 matches no include mask.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            pmesh->areas[i] = 0;
            pmesh->flags[i] = WALKABLE_FLAG;
        } else {
            pmesh->flags[i] = 0;
        }
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the optional parts, such as off-mesh links, absent and puts the single tile
    // at grid position 0.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {};
    // Copied into a vector so that the cache can hold it; Detour's own buffer has to go back
    // through dtFree.
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace

struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    mutable dtQueryFilter filter;
    ~Impl() { dtFreeNavMesh(mesh); }
};

// The body runs before the members are destroyed, so the crowd and query go first and _impl frees
// the mesh after them. Both pointers are still null when Build gives up early, which Detour's free
// functions accept.
NavMeshData::~NavMeshData() {
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
}

void NavMeshData::ClearCache() {
    Cache().clear();
}

// Returns nullptr when no usable triangle is left, when Voxelise yields nothing or when Detour
// refuses the tile. Only successful builds enter the cache, so a failing level is tried afresh on
// each call.
std::shared_ptr<NavMeshData> NavMeshData::Build(const std::vector<Vector3>& vertices,
                                                const std::vector<int>& indices,
                                                const NavMeshBuildSettings& settings, bool* fromCache) {
    if (fromCache) *fromCache = false;
    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    for (Vector3 v : vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<int> tris;
    tris.reserve(indices.size());
    // One or two leftover indices at the end are ignored: 7 indices give 2 triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        int n = int(vertices.size());
        // Drops just the triangle with an index out of range. Its vertices stay in verts, and
        // still count towards the bounds and the key.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        tris.insert(tris.end(), {a, b, c});
    }
    if (tris.empty()) {
        Log::Error("NavMesh build: no level geometry to build from");
        return nullptr;
    }

    uint64_t key = Fnv(verts.data(), verts.size() * sizeof(float));
    key = Fnv(tris.data(), tris.size() * sizeof(int), key);
    key = HashSettings(settings, key);
    auto& cache = Cache();
    std::vector<unsigned char> tile;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        // The key only narrows the search; the geometry itself decides.
        if (it->key == key && it->vertices == verts && it->indices == tris &&
            SameSettings(it->settings, settings)) {
            tile = it->data;
            // Moving the hit to the front makes the entry at the back the one unused for longest,
            // which is what pop_back drops. The loop has to stop here, as the entry has changed
            // place.
            cache.splice(cache.begin(), cache, it);
            if (fromCache) *fromCache = true;
            break;
        }
    }
    // Cached tiles are never empty, so an empty one here means that nothing matched.
    if (tile.empty()) {
        tile = Voxelise(verts, tris, settings);
        if (tile.empty()) {
            Log::Error("NavMesh build: the level geometry has no walkable surface for the agent settings");
            return nullptr;
        }
        // The inputs are moved out, so verts and tris must not be read after this line; tile is
        // copied because it is still needed below.
        cache.push_front({key, std::move(verts), std::move(tris), settings, tile});
        if (cache.size() > CACHE_SIZE) cache.pop_back();
    }

    std::shared_ptr<NavMeshData> result(new NavMeshData());
    result->_settings = settings;
    result->_impl = std::make_unique<Impl>();
    Impl& impl = *result->_impl;
    // Detour frees the tile with the mesh (DT_TILE_FREE_DATA), so it gets its own copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    std::memcpy(copy, tile.data(), tile.size());
    impl.mesh = dtAllocNavMesh();
    if (dtStatusFailed(impl.mesh->init(copy, int(tile.size()), DT_TILE_FREE_DATA))) {
        // The mesh takes over the bytes only when init succeeds, so they are freed here on
        // failure.
        dtFree(copy);
        Log::Error("NavMesh build: Detour rejected the built mesh");
        return nullptr;
    }
    result->_query = dtAllocNavMeshQuery();
    // The second argument is the number of search nodes; a search that runs out of them gives a
    // partial route.
    result->_query->init(impl.mesh, 4096);
    result->_crowd = dtAllocCrowd();
    result->_crowd->init(MAX_AGENTS, MAX_AGENT_RADIUS, impl.mesh);
    // Avoidance quality levels 0..3 as in the crowd's usual set-up; agents use level 3.
    for (int level = 0; level < 4; ++level) {
        // Starts from slot 0, which the first pass has already changed. That does not matter,
        // because the four fields changed here are set again at each level.
        dtObstacleAvoidanceParams p = *result->_crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = level < 2 ? 5 : 7;
        p.adaptiveRings = level < 1 ? 2 : level < 3 ? 2 : 3;
        p.adaptiveDepth = level < 1 ? 1 : level < 2 ? 2 : 3;
        result->_crowd->setObstacleAvoidanceParams(level, &p);
    }
    return result;
}

// Counts polygons that KeepLargestArea marked not walkable too, since they stay in the tile.
int NavMeshData::PolygonCount() const {
    const dtNavMesh* mesh = _impl->mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) count += t->header->polyCount;
    return count;
}

// The reference is to a shared object, so the next call with another mask changes what an earlier
// caller still holds. Only the low 16 bits count: mask 1 matches WALKABLE_FLAG, mask 2 finds
// nothing, and -1 accepts any flag.
const dtQueryFilter& NavMeshData::Filter(int areaMask) const {
    _impl->filter.setIncludeFlags((unsigned short)(areaMask & 0xffff));
    _impl->filter.setExcludeFlags(0);
    return _impl->filter;
}

uint64_t NavMeshData::FindNearestPoly(Vector3 point, Vector3 halfExtents, int areaMask,
                                      Vector3* nearest) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return 0;
    dtPolyRef ref = 0;
    float out[3] = {point.x, point.y, point.z};
    _query->findNearestPoly(&point.x, &halfExtents.x, &Filter(areaMask), &ref, out);
    // On a miss the caller's nearest is left untouched.
    if (ref && nearest) *nearest = Vector3(out[0], out[1], out[2]);
    return ref;
}

bool NavMeshData::SamplePosition(Vector3 source, float maxDistance, int areaMask, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    // Written this way round so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    float d = std::min(maxDistance, 1e6f);
    Vector3 nearest;
    dtPolyRef ref = FindNearestPoly(source, Vector3(d, d, d), areaMask, &nearest);
    if (!ref) return false;
    float distance = glm::length(nearest - source);
    // The search box reaches further at its corners than the distance asked for. With maxDistance
    // 1, a point offset by 0.8 in x and z is inside the box but 1.13 away, so it is refused here.
    if (distance > maxDistance) return false;
    unsigned char area = 0;
    _impl->mesh->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = 1 << area;
    return true;
}

bool NavMeshData::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) const {
    // Clearing first means that each early return leaves an empty path with status PathInvalid.
    path.Clear();
    const Vector3 reach(1.0f, 2.0f, 1.0f);
    Vector3 start, end;
    dtPolyRef startRef = FindNearestPoly(source, reach, areaMask, &start);
    dtPolyRef endRef = FindNearestPoly(target, reach, areaMask, &end);
    if (!startRef || !endRef) return false;
    const dtQueryFilter& filter = Filter(areaMask);
    dtPolyRef polys[MAX_PATH_POLYS];
    int npolys = 0;
    dtStatus status =
        _query->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &npolys, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // When the target cannot be reached, findPath returns the route to the polygon it found
    // closest, so the last polygon tells whether the path is whole.
    bool complete = polys[npolys - 1] == endRef;
    Vector3 goal = end;
    // The straight path must end inside the last polygon, so a partial path aims at that polygon's
    // point closest to the target.
    if (!complete) _query->closestPointOnPoly(polys[npolys - 1], &end.x, &goal.x, nullptr);
    float corners[MAX_CORNERS * 3];
    int ncorners = 0;
    _query->findStraightPath(&start.x, &goal.x, polys, npolys, corners, nullptr, nullptr, &ncorners,
                             MAX_CORNERS);
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

}  // namespace Engine
