// Small services of the 3D view that are not builders: the animated change
// of an instance's points after a rebuild (a logistic easing, one step per
// pass of the interactive loop) and the per-pass heading, pitch and roll of
// the point compasses.
#pragma once

#include <cstdint>

namespace zark {

// Weight of the old position after progress p (0 … 100):
// 1 / (1 + e^(0.12 (p − 50))); 0.9975 at 0, 0.5 at 50, 0.0025 at 100.
double transition_weight(double p);

// Advances every live instance's animated change by one step. Types 1, 2, 3,
// 6 and 12 glide their points from the origin copy to the built ones over 20
// calls; the other types only count their progress (+2 per call). An
// instance at progress 100 or above is at rest. Returns how many instances
// were still moving.
int check_3d_transitions();

// Whether any live instance is still on its way (progress below 100): the
// loop keeps passing until every change has come to rest.
bool transitions_under_way();

// Starting a change of instance `index`: progress 0, and with the drawn
// points taken as the new origin when `from_drawn` (a second channel change
// of a 1D plot while the first still runs).
void start_transition(int index, bool from_drawn);

// Heading, pitch and roll at the value slider into every active point
// compass (type 10): computed once per pass (`compass_heading_checked`).
void determine_HPR();

}  // namespace zark
