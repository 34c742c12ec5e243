#!/usr/bin/env bash
# Runs every twin benchmark of bench/ beside its floor (the bare libraries on the same scenario),
# both pinned to one core, in alternation, several times, and prints for each row of the table the
# median ratio twin ÷ floor with its range, the goal, and the twin's heap allocations.
#
#   make bench-floors                      or   bash scripts/bench-floors.sh [row filter]
# Environment: FLOORS_DIR (the floors' sources; default ../shared/floors beside the checkout or
# its parent), REPS (repetitions, default 5), CORE (the core for taskset, default 0), MIN_TIME
# (seconds per benchmark run, default 0.5), FLOORS_BUILD (default build/floors).
# Times are CPU times; the machine is shared, so read the medians, not single runs.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
reps="${REPS:-5}"
core="${CORE:-0}"
min_time="${MIN_TIME:-0.5}"
row_filter="${1:-}"

floors="${FLOORS_DIR:-}"
if [[ -z "$floors" ]]; then
  for candidate in "$repo/../shared/floors" "$repo/../../shared/floors"; do
    if [[ -f "$candidate/CMakeLists.txt" ]]; then floors="$(cd "$candidate" && pwd)"; break; fi
  done
fi
if [[ -z "$floors" || ! -f "$floors/CMakeLists.txt" ]]; then
  echo "bench-floors: the floors' sources were not found; set FLOORS_DIR" >&2
  exit 1
fi
floors_build="${FLOORS_BUILD:-$repo/build/floors}"
twins="$repo/build/release/bench"

echo "== building the floors ($floors) in $floors_build"
cmake -S "$floors" -B "$floors_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$floors_build" -j "$(nproc)" >/dev/null
echo "== building the twins"
cmake --build --preset release --target ecs_floor_bench physics_floor_bench navigation_floor_bench \
  -j "$(nproc)" >/dev/null

# label | goal (- : none set) | floor binary | floor benchmark | twin binary | twin benchmark
rows=(
  "10,000 entities, one component (position, velocity, health), one system|1.3|bench_ecs|BM_Vector_MoveDamage|ecs_floor_bench|BM_Ecs_MoveDamage/1"
  "the same as three components, two systems|2.5|bench_ecs|BM_Vector_MoveDamage|ecs_floor_bench|BM_Ecs_MoveDamage/3"
  "1,000 toggles per frame (the churn batches), a system watching|5|bench_ecs|BM_Vector_Churn|ecs_floor_bench|BM_Ecs_Churn/1"
  "the same churn, no system|3|bench_ecs|BM_Vector_Churn|ecs_floor_bench|BM_Ecs_Churn/0"
  "1,000 sphere overlaps, radius 8, among 100 bodies|1.15|bench_bullet|BM_Bullet_SphereContactTest/100|physics_floor_bench|BM_Physics_OverlapSphere/100"
  "1,000 sphere overlaps, radius 8, among 1000 bodies|1.15|bench_bullet|BM_Bullet_SphereContactTest/1000|physics_floor_bench|BM_Physics_OverlapSphere/1000"
  "1,000 ray casts among 100 bodies|1.2|bench_bullet|BM_Bullet_RayTest/100|physics_floor_bench|BM_Physics_Raycast/100"
  "1,000 ray casts among 1000 bodies|1.2|bench_bullet|BM_Bullet_RayTest/1000|physics_floor_bench|BM_Physics_Raycast/1000"
  "physics step, 100 capsules|1.2|bench_bullet|BM_Bullet_Step/100/|physics_floor_bench|BM_Physics_Step/100/"
  "physics step, 500 capsules|1.2|bench_bullet|BM_Bullet_Step/500/|physics_floor_bench|BM_Physics_Step/500/"
  "physics step, 1000 capsules|1.2|bench_bullet|BM_Bullet_Step/1000/|physics_floor_bench|BM_Physics_Step/1000/"
  "crowd of 50 agents, one tick|1.2|bench_detour|BM_Detour_CrowdUpdate/50/|navigation_floor_bench|BM_Nav_Crowd/50/"
  "crowd of 200 agents, one tick|1.2|bench_detour|BM_Detour_CrowdUpdate/200/|navigation_floor_bench|BM_Nav_Crowd/200/"
  "1,000 nearest-point queries on the navigation mesh|-|bench_detour|BM_Detour_FindNearestPoly|navigation_floor_bench|BM_Nav_SamplePosition"
  "navigation mesh build of the scene|-|bench_detour|BM_Recast_BuildNavmesh/|navigation_floor_bench|BM_Nav_Build/"
)

# One run of one benchmark → "cpu_time_in_us allocations" (allocations: the allocs_per_* counter, or -).
run_one() {
  local binary="$1" name="$2" filter
  # Names ending in / are prefixes (fixed-iteration benchmarks carry an /iterations: suffix).
  if [[ "$name" == */ ]]; then filter="^${name}"; else filter="^${name}\$"; fi
  taskset -c "$core" "$binary" --benchmark_filter="$filter" --benchmark_min_time="$min_time" \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '
      NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i } next }
      NR == 2 {
        a = "-"
        if ("allocs_per_frame" in col) a = $(col["allocs_per_frame"])
        else if ("allocs_per_query" in col) a = $(col["allocs_per_query"])
        if (a == "") a = "-"
        u = $(col["time_unit"]); f = (u == "ms") ? 1000 : (u == "s") ? 1e6 : (u == "ns") ? 0.001 : 1
        print $(col["cpu_time"]) * f, a
        exit
      }'
}

declare -A ratios allocs
for ((rep = 0; rep < reps; ++rep)); do
  echo "== repetition $((rep + 1)) of $reps"
  for row in "${rows[@]}"; do
    IFS='|' read -r label goal fbin fname tbin tname <<<"$row"
    [[ -n "$row_filter" && "$label" != *"$row_filter"* && "$tname" != *"$row_filter"* ]] && continue
    # Alternate which side runs first, so neither always meets a warmer or cooler machine.
    if ((rep % 2 == 0)); then
      read -r ftime _ < <(run_one "$floors_build/$fbin" "$fname")
      read -r ttime talloc < <(run_one "$twins/$tbin" "$tname")
    else
      read -r ttime talloc < <(run_one "$twins/$tbin" "$tname")
      read -r ftime _ < <(run_one "$floors_build/$fbin" "$fname")
    fi
    ratio="$(awk -v t="$ttime" -v f="$ftime" 'BEGIN { printf "%.3f", t / f }')"
    ratios["$label"]+="$ratio "
    allocs["$label"]+="$talloc "
    printf '   %-66s %8.1f / %8.1f us = %s\n' "$label" "$ttime" "$ftime" "$ratio"
  done
done

echo
printf '%-66s | %-22s | %-6s | %s\n' "scenario (the floors' own)" "ours / floor: median (range)" "goal" "allocations (twin, max of runs)"
printf '%s\n' "$(printf '%.0s-' {1..140})"
for row in "${rows[@]}"; do
  IFS='|' read -r label goal _ _ _ tname <<<"$row"
  [[ -z "${ratios[$label]:-}" ]] && continue
  summary="$(tr ' ' '\n' <<<"${ratios[$label]}" | grep . | sort -g |
    awk '{ v[NR] = $1 } END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.2f (%.2f-%.2f)", m, v[1], v[NR] }')"
  verdict="no goal"
  [[ "$goal" != "-" ]] &&
    verdict="$(awk -v s="$summary" -v g="$goal" 'BEGIN { split(s, p, " "); print (p[1] <= g) ? "met" : "NOT met" }')"
  unit="per frame"
  [[ "$tname" == *Overlap* || "$tname" == *Raycast* || "$tname" == *SamplePosition* ]] && unit="per query"
  [[ "$tname" == *Build* ]] && unit="(not counted)"
  worst="$(tr ' ' '\n' <<<"${allocs[$label]}" | { grep -v '^-*$' || true; } | sort -g | tail -1)"
  goal_text="-"
  [[ "$goal" != "-" ]] && goal_text="<=$goal"
  printf '%-66s | %-22s | %-6s | %s %s (%s)\n' "$label" "$summary" "$goal_text" "${worst:--}" "$unit" "$verdict"
done
