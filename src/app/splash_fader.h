// The splash window's timer logic, kept free of any window so it can be stepped
// tick by tick: the start-up picture is read on the first tick (one retry), the
// window stands for 30 ticks of the 100 ms timer, then fades out in steps of
// 0.01 opacity every 10 ms and closes once the opacity reaches 0.
#pragma once

#include <functional>
#include <optional>

namespace zark {

class SplashFader {
public:
    static constexpr int kStandInterval = 100;  // ms between ticks while the picture stands
    static constexpr int kFadeInterval = 10;    // ms between fade steps
    static constexpr int kStandTicks = 30;      // ticks before the fade begins
    static constexpr double kFadeStep = 0.01;

    // What the window does after one tick.
    struct Step {
        std::optional<int> interval_ms;     // set the timer's interval to this
        std::optional<double> opacity;      // set the window's opacity to this
        bool pump_events = false;           // let pending window events run
        bool close = false;                 // close the window now
    };

    // One tick of the timer. `load_picture` reads the start-up picture file and
    // returns false when it cannot; it is only called on the first tick. After
    // the window has closed (by the fade or by `close_now`) a tick does nothing.
    Step tick(const std::function<bool()>& load_picture);

    // The "Close" button: the splash ends at once, with no further ticks.
    void close_now() { closed_ = true; }

    bool closed() const { return closed_; }
    int counter_time() const { return counter_time_; }
    double form_opacity() const { return form_opacity_; }
    // True when the picture file was read (on the first or the second try).
    bool picture_loaded() const { return picture_loaded_; }

private:
    int counter_time_ = 0;
    double form_opacity_ = 1.0;
    bool closed_ = false;
    bool picture_loaded_ = false;
};

}  // namespace zark
