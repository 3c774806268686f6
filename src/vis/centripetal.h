// The centripetal track (type 17): each data point of the range placed at
// the radius of the turn its sideways acceleration implies at an assumed
// speed, at the angle swept so far.
#pragma once

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

// Values per sample in centripetal_values after the count, speed² and rate:
// x, y (unscaled), radius, roll (degrees) and acceleration (g).
inline constexpr int kCentripetalValuesPerSample = 5;
// Summary values at the end of centripetal_values: time to the peak (s),
// duration (s), path length to the peak and in all, mean, standard deviation
// and smallest (at most 0) of the swept angle.
inline constexpr int kCentripetalSummaryValues = 7;

// Date-time text of data point i without leading zeros ("h:m:s.mmm d/m/y").
std::string centripetal_time_text(const ChannelMatrix& data, std::int64_t i);

// Builds the track of `v` over its range into v.buffers (point 0 at the
// origin, then one point per sample) drawn at `scale`. A sample of exactly
// 1 g implies no turn (an infinite radius): it gives no point and leaves the
// angle as it was.
void create_centripetal_vis(Visualisation& v, const DotPlotInputs& in, double scale);

// The track of live instance `vis` over the loaded split.
void create_centripetal_vis(int vis);

}  // namespace zark
