// The drawing surface of the 3D view: a current OpenGL 1.x context (with
// double buffer and depth) that frames are drawn into, from timer ticks and
// from input handlers alike. The program uses a window of its own; tests use
// an offscreen buffer.
#pragma once

namespace zark {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // A working context exists; when false, nothing may be drawn.
    virtual bool valid() const = 0;
    // Makes the context current on this thread; false when that fails.
    virtual bool make_current() = 0;
    // Shows the frame drawn into the back buffer.
    virtual void swap_buffers() = 0;
    // Size of the drawing area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace zark
