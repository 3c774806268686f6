// The slide: the window of the 2D traces moves along the split by itself,
// one step at a time, until it reaches the stop point or is stopped.
#pragma once

#include <cstdint>

namespace zark {

class ControlStore;

// Start or stop. Starting puts the window at the start box's point with the
// width box's width and sets the slide running; the start buttons read
// "Stop slide" and "Stop". A start or width that is not a whole number, or a
// window that does not fit in the split, is refused: nothing changes and the
// result is false. Stopping clears the slide; both buttons read "Slide".
bool slide_click_function(ControlStore& c);

// Pause or resume: both pause buttons read "Unpause" while paused, "Pause"
// (the external one "II") while running.
void skyscraper_slide_pause(ControlStore& c);

// "Set": the slide's start and stop boxes take the points of the two white lines.
void sky_scraper_slide_limits_set_Click(ControlStore& c);

// One step of a running slide: the boxes read (and rewritten with the values
// used), one tick counted; when the pause count is reached the window moves
// on by the step (bars and window globals). The slide ends when the next step
// would reach the stop point, and starts again with "Loop" ticked.
// Returns true when the window moved.
bool slide_step(ControlStore& c);

// The button captions for the slide's state.
void show_slide_buttons(ControlStore& c);

}  // namespace zark
