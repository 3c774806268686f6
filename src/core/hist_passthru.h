// The 2D histogram's update after a pass, asked for by a press on the mouse
// pad: the view's refresh clock arms the second flag while the first is set,
// and the interactive loop's next pass settles the request.
#pragma once

namespace zark {

inline int update_2d_hist_after_passthru = 0;
inline int update_2d_hist_after_passthru_3d_first = 0;

}  // namespace zark
