#pragma once

namespace Engine {

// The order of an overlap query's results. NearestFirst sorts them by distance (and keeps the
// nearest when more match than fit); Any leaves them in the order the world finds them, which
// is cheaper when every match is handled alike.
enum class OverlapOrder { NearestFirst, Any };

}  // namespace Engine
