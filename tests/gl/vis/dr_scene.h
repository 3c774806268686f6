// What the dead-reckoning drawing tests share: the ways they look at an
// instance, the frame a view sets up before it draws one, and the channels
// of a generated track.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <vector>

#include "view3d/frame_rules.h"
#include "view3d/gl/frame_gl.h"
#include "vis/dead_reckoning.h"
#include "vis/state.h"

namespace zark::dr_scene {

// A way of looking at an instance: turned about z, then tilted about x, at a
// scale, in the parallel or the perspective projection.
struct ViewCase {
    const char* name;
    float turn, tilt, scale;
    bool perspective;
};

// The column-major turn of a view case, as the instance keeps it.
inline std::array<float, 16> rotation_of(const ViewCase& c) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(c.tilt, 1, 0, 0);
    glRotatef(c.turn, 0, 0, 1);
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    glPopMatrix();
    return m;
}

// An active dead-reckoning instance seen as `c` shows it.
inline Visualisation instance_seen_as(const ViewCase& c) {
    Visualisation v;
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = c.scale;
    v.view_rotation = rotation_of(c);
    v.view_angle_z = c.turn;
    v.view_angle_x = c.tilt;
    return v;
}

// The view's start state on a cleared width × height surface, its projection
// and the instance's frame, as a view sets them before drawing `v`.
inline void begin_frame(const Visualisation& v, const ViewCase& c, int width, int height) {
    InitGL();
    glClearColor(0, 0, 0, 0.5f);
    ReSizeGLScene(width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    constexpr int kFar = 13;
    if (c.perspective) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(80.0, static_cast<double>(width) / height, 1.0, kFar);
        glMatrixMode(GL_MODELVIEW);
    }
    glLoadIdentity();
    glTranslated(0, 0, scene_plane_depth(c.perspective, kFar));
    glMultMatrixf(v.view_rotation.data());
    glScalef(v.vis_scale, v.vis_scale, v.vis_scale);
}

// The channels of a generated dive: a steady VeDBA, and the heading (degrees
// × 4096) and pressure each point's functions give.
struct DiveChannels {
    std::int64_t n;
    std::vector<std::int32_t> vedba, heading, pressure;

    template <typename Heading, typename Pressure>
    DiveChannels(std::int64_t points, Heading heading_at, Pressure pressure_at)
        : n(points), vedba(static_cast<std::size_t>(points), 4096), heading(static_cast<std::size_t>(points)),
          pressure(static_cast<std::size_t>(points)) {
        for (std::int64_t i = 0; i < n; ++i) {
            heading[static_cast<std::size_t>(i)] = heading_at(i, n);
            pressure[static_cast<std::size_t>(i)] = pressure_at(i, n);
        }
    }

    // The track's inputs over every point (the rows stay this object's).
    DrInputs inputs() const {
        DrInputs in;
        in.channels.points = n;
        in.channels.vedba_smoothed = vedba.data();
        in.channels.heading = heading.data();
        in.channels.pressure = pressure.data();
        in.start = 0;
        in.stop = n - 1;
        return in;
    }
};

}  // namespace zark::dr_scene
