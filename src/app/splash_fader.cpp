#include "app/splash_fader.h"

namespace zark {

SplashFader::Step SplashFader::tick(const std::function<bool()>& load_picture) {
    Step step;
    if (closed_) {
        step.close = true;
        return step;
    }
    if (counter_time_ == 0 && load_picture) {
        // A second try covers a file that is still being written or briefly locked.
        picture_loaded_ = load_picture() || load_picture();
    }
    ++counter_time_;
    if (counter_time_ > kStandTicks) {
        step.interval_ms = kFadeInterval;
        step.opacity = form_opacity_;
        form_opacity_ -= kFadeStep;
        step.pump_events = true;
    }
    if (form_opacity_ <= 0.0) {
        closed_ = true;
        step.close = true;
    }
    return step;
}

}  // namespace zark
