#include "view3d/gl/trace_view_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "import/state.h"
#include "orientation/state.h"
#include "core/controls_record.h"
#include "view3d/g_level_dialog.h"
#include "view3d/gl/saturated_blend_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/input_services.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "view3d/strip_bars.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_columns_cache.h"
#include "view3d/trace_columns.h"
#include "view3d/trace_layout.h"

namespace zark {
namespace {

constexpr int kChannelAudioTrigger = 178;

struct Rgb3 {
    float r = 0, g = 0, b = 0;
};

// Colour c of the 2D colour scheme (stored blue, green, red), / 255.
Rgb3 scheme(int c) {
    const auto& s = trace_sources.colour_scheme;
    const std::size_t base = static_cast<std::size_t>(c) * 3;
    if (c < 0 || base + 2 >= s.size()) return {};
    return {static_cast<float>(s[base + 2]) / 255.0f, static_cast<float>(s[base + 1]) / 255.0f,
            static_cast<float>(s[base]) / 255.0f};
}

// Where the current modelview, projection and viewport put trace units on the
// window (x from trace x, y from the value), when that is an axis-aligned
// scaling (no rotation, no perspective); false otherwise.
bool window_map(WindowMap& out) {
    GLdouble m[16], p[16];
    GLint v[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, v);
    // Row r, column k of P·M (column-major storage).
    const auto pm = [&](int r, int k) {
        double sum = 0;
        for (int j = 0; j < 4; ++j) sum += p[j * 4 + r] * m[k * 4 + j];
        return sum;
    };
    const double w = pm(3, 3);
    if (pm(0, 1) != 0.0 || pm(1, 0) != 0.0 || pm(3, 0) != 0.0 || pm(3, 1) != 0.0 || !(w > 0.0) || v[2] <= 0 ||
        v[3] <= 0)
        return false;
    const double half_w = v[2] / 2.0, half_h = v[3] / 2.0;
    out.x = {pm(0, 0) / w * half_w, v[0] + (pm(0, 3) / w + 1.0) * half_w};
    out.y = {pm(1, 1) / w * half_h, v[1] + (pm(1, 3) / w + 1.0) * half_h};
    out.viewport = {v[0], v[1], v[2], v[3]};
    return true;
}

// The entries of a marker strip left to draw, per strip buffer.
struct KeptStrip {
    const float* from = nullptr;
    std::int64_t first_vertex = 0, vertices = 0;
    std::uint64_t version = 0;
    PixelAxis x;
    std::vector<float> xy, rgba;
};

const KeptStrip& kept_strip(const TraceFloats& xy, const TraceFloats& rgba, std::int64_t first_vertex,
                            std::int64_t vertices, const WindowMap& map) {
    static std::vector<KeptStrip> cache;
    static std::vector<std::int64_t> kept;
    const float* from = xy.data() + first_vertex * 2;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const KeptStrip& k) { return k.from == from; });
    if (it == cache.end()) {
        cache.emplace_back();
        it = cache.end() - 1;
    }
    KeptStrip& k = *it;
    const std::uint64_t version = trace_strips_version();
    if (k.from == from && k.first_vertex == first_vertex && k.vertices == vertices && k.version == version &&
        k.x == map.x)
        return k;
    const float* from_rgba = rgba.data() + first_vertex * 4;
    strip_entries_to_draw(from, from_rgba, vertices / 2, map.x, kept);
    k.xy.resize(kept.size() * 4);
    k.rgba.resize(kept.size() * 8);
    for (std::size_t j = 0; j < kept.size(); ++j) {
        std::copy_n(from + kept[j] * 4, 4, k.xy.data() + j * 4);
        std::copy_n(from_rgba + kept[j] * 8, 8, k.rgba.data() + j * 8);
    }
    k.from = from;
    k.first_vertex = first_vertex;
    k.vertices = vertices;
    k.version = version;
    k.x = map.x;
    return k;
}

// The rectangles of a strip of bars, kept while the strip, the window map,
// the width and the way of drawing stay; null where the entries are not of
// one colour each. `runs`, where given, holds the first entry of each run of
// entries of one look (see strip_bars_by_runs).
const StripQuads* kept_bars(const float* xy, const float* rgba, std::int64_t entries, const WindowMap& map, int width,
                            bool each, const std::vector<std::int64_t>* runs) {
    struct Kept {
        const float* xy = nullptr;
        std::int64_t entries = -1;
        std::uint64_t version = 0;
        WindowMap map;
        int width = 0;
        bool each = false, one_colour = false;
        StripQuads quads;
    };
    static Kept k;
    const std::uint64_t version = trace_strips_version();
    if (k.xy == xy && k.entries == entries && k.version == version && k.map == map && k.width == width &&
        k.each == each)
        return k.one_colour ? &k.quads : nullptr;
    // The entries of a run are alike: its first tells for all of them.
    if (runs != nullptr && !each) {
        k.one_colour = true;
        for (const std::int64_t e : *runs) k.one_colour = k.one_colour && strip_entries_of_one_colour(rgba + e * 8, 1);
    } else {
        k.one_colour = strip_entries_of_one_colour(rgba, entries);
    }
    const PixelBox view{map.viewport[0], map.viewport[0] + map.viewport[2], map.viewport[1],
                         map.viewport[1] + map.viewport[3]};
    // Saturated stretches raised and capped where the GL gives their range
    // (each colour asked once per build: a strip has few, and its runs
    // take turns among them).
    struct Asked {
        std::array<float, 4> colour;
        SaturatedBounds bounds;
        bool usable;
    };
    std::vector<Asked> asked;
    const SaturatedLookup saturated = [&](const float* c, SaturatedBounds& out) {
        auto it = std::find_if(asked.begin(), asked.end(),
                               [&](const Asked& a) { return std::equal(c, c + 4, a.colour.begin()); });
        if (it == asked.end()) {
            Asked a{{c[0], c[1], c[2], c[3]}, {}, false};
            a.usable = saturated_bounds_gl(c, a.bounds);
            asked.push_back(a);
            it = asked.end() - 1;
        }
        out = it->bounds;
        return it->usable;
    };
    const auto by_columns = [&] {
        if (runs != nullptr &&
            strip_bars_by_runs(xy, rgba, entries, *runs, map.x, map.y, width, view, k.quads, &saturated))
            return true;
        return strip_bars_by_columns(xy, rgba, entries, map.x, map.y, width, view, k.quads, &saturated);
    };
    if (!k.one_colour) {
        k.quads = {};
    } else if (each || !by_columns()) {
        strip_bars_each(xy, rgba, entries, map.x, map.y, width, view, k.quads);
    }
    k.xy = xy;
    k.entries = entries;
    k.version = version;
    k.map = map;
    k.width = width;
    k.each = each;
    return k.one_colour ? &k.quads : nullptr;
}

class TraceDrawer {
public:
    // `s` holds the window clipped to the held points; x runs over the
    // window x_left..x_right as the view places it.
    TraceDrawer(const TraceViewSettings& s, std::int64_t x_left, std::int64_t x_right)
        : s_(s),
          x_left_(x_left),
          x_right_(x_right),
          aspect_(static_cast<double>(std::max(1, s.width)) / std::max(1, s.height)),
          frame_(trace_panel_frame(aspect_, s.trace_width, s.trace_left)),
          edges_(trace_panel_edges(s.trace_width, s.trace_left)),
          h_(trace_height_factor(s.one_third)),
          k_(s.amplitude_k > 0 ? s.amplitude_k : 1.0f),
          step_(trace_subsample_step(s.left, s.right, s.width, s.subsample)),
          light_(s.background_mode == 3) {}

    void draw() {
        glPushMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        prepare_columns();
        bookmark_bands();
        horizontal_lines();
        acc_mag_traces();
        fills_and_level_lines();
        groups();
        bursts();
        differentials();
        window_bar_and_white_lines();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glLineWidth(1.0f);
        glPointSize(1.0f);
        glPopMatrix();
    }

private:
    float col(int group, int column) const { return trace_group_value(group, column); }
    bool enabled(int group) const { return trace_group_enabled(group); }
    double baseline(int group) const { return trace_group_baseline(col(group, 2), k_, s_.one_third); }
    // Standard vertical scale of a group: h × K × amplitude × range scale.
    double standard_height(int group) const { return h_ * k_ * col(group, 0) * col(group, 1); }
    float flip(int group, int column = 25) const { return col(group, column) == 1.0f ? -1.0f : 1.0f; }

    // The column values of the traces the last frame drew as columns, for
    // this window, at once on the point threads: every trace's frame puts x
    // where the trace panel's frame does, whatever its height.
    void prepare_columns() const {
        if (s_.dense_drawing != DenseTraceDrawing::columns) return;
        frame(0, 1);
        WindowMap map;
        if (window_map(map)) trace_column_cache().prepare_columns(s_.left, s_.right, x_left_, x_right_, map.x, step_);
    }

    void frame(double y, double height, double shift = 0) const {
        glLoadIdentity();
        glTranslated(frame_.origin, y, 0);
        glScaled(frame_.scale, height, 1);
        if (shift != 0) glTranslated(0, -shift, 0);
    }
    void aspect_frame() const {
        glLoadIdentity();
        glScaled(aspect_frame_scale(aspect_), 1, 1);
    }

    // One slot drawn with the subsample stride: a dense window as the rows
    // each pixel column shows, a sparse one as a line strip through its points.
    void trace_from(int slot, int step, Rgb3 c, float alpha, float width_add = 0) {
        const TraceVertexRange r = trace_vertex_range(slot, trace_buffer_stride, s_.left, s_.right, step);
        if (r.count <= 0) return;
        const TracePoints points{r.first - static_cast<std::int64_t>(slot) * trace_buffer_stride, step, r.count};
        const int thickness = static_cast<int>(static_cast<float>(s_.line_thickness) + width_add);
        glColor4f(c.r, c.g, c.b, alpha);
        WindowMap map;
        if (s_.dense_drawing != DenseTraceDrawing::line_strip && window_map(map) && dense(points, map)) {
            if (s_.line_dots == 1) {
                dense_squares(slot, points, map, thickness);
            } else if (s_.line_dots >= 2) {
                dense_spans(slot, points, map, thickness + 2);
                if (light_) glColor4f(0, 0, 0, 1);
                else glColor4f(1, 1, 1, 1);
                dense_squares(slot, points, map, thickness);
            } else {
                dense_spans(slot, points, map, thickness);
            }
            return;
        }
        const std::vector<float>& xy = sparse_vertices(slot, points);
        glVertexPointer(2, GL_FLOAT, 0, xy.data());
        const auto n = static_cast<GLsizei>(points.count);
        if (s_.line_dots == 1) {
            glPointSize(static_cast<float>(thickness));
            glDrawArrays(GL_POINTS, 0, n);
        } else if (s_.line_dots >= 2) {
            glLineWidth(static_cast<float>(thickness) + 2.0f);
            glDrawArrays(GL_LINE_STRIP, 0, n);
            glPointSize(static_cast<float>(thickness));
            if (light_) glColor4f(0, 0, 0, 1);
            else glColor4f(1, 1, 1, 1);
            glDrawArrays(GL_POINTS, 0, n);
        } else {
            glLineWidth(static_cast<float>(thickness));
            glDrawArrays(GL_LINE_STRIP, 0, n);
        }
    }
    void trace(int slot, Rgb3 c, float alpha = 1.0f, float width_add = 0) { trace_from(slot, step_, c, alpha, width_add); }

    // The points of a sparse window as trace-unit vertices (x, value).
    const std::vector<float>& sparse_vertices(int slot, const TracePoints& points) const {
        return trace_column_cache().vertices(slot, points, x_left_, x_right_);
    }

    bool dense(const TracePoints& p, const WindowMap& map) const {
        return dense_in_columns(p.count, map.x(trace_x(p.point(0), x_left_, x_right_)),
                                map.x(trace_x(p.point(p.count - 1), x_left_, x_right_)));
    }

    // The cached rows of each pixel column, drawn as rectangles on whole
    // window pixels (each pixel blended once).
    void dense_spans(int slot, const TracePoints& p, const WindowMap& map, int width) {
        if (s_.dense_drawing == DenseTraceDrawing::every_segment) {
            // Each segment's own rows, every point kept, opaque lines of the
            // full width.
            opaque();
            std::vector<float>& v = scratch();
            v.clear();
            trace_slot_values(slot).visit([&](const auto& values) {
                for_each_column_piece(
                    p.count, [&](std::int64_t k) { return map.x(trace_x(p.point(k), x_left_, x_right_)); },
                    [&](std::int64_t k) { return value_or_zero(values, p.point(k)); },
                    [&](std::int64_t c, float a, float b) {
                        const RowSpan r = piece_rows(c, a, b, map.y);
                        const auto x = static_cast<float>(static_cast<double>(r.column) + 0.5);
                        v.insert(v.end(), {x, static_cast<float>(r.row0), x, static_cast<float>(r.row1)});
                    });
            });
            draw_in_window(map, v, static_cast<float>(width));
            return;
        }
        const TraceColumnCache::Spans& v = trace_column_cache().spans(slot, p, x_left_, x_right_, map, width);
        draw_in_window(map, v.quads, 1.0f, GL_QUADS, &v.lines);
    }
    // One point per distinct square the points light, drawn where it stands,
    // or in the reference drawing every point (opaque).
    void dense_squares(int slot, const TracePoints& p, const WindowMap& map, int size) {
        if (s_.dense_drawing == DenseTraceDrawing::every_segment) {
            opaque();
            const std::vector<float>& xy = sparse_vertices(slot, p);
            glPointSize(static_cast<float>(size));
            glVertexPointer(2, GL_FLOAT, 0, xy.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(p.count));
            return;
        }
        const std::vector<float>& v = trace_column_cache().squares(slot, p, x_left_, x_right_, map, size);
        if (v.empty()) return;
        glPointSize(static_cast<float>(size));
        glVertexPointer(2, GL_FLOAT, 0, v.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(v.size() / 2));
    }
    static void opaque() {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        glColor4f(c[0], c[1], c[2], 1.0f);
    }
    static std::vector<float>& scratch() {
        static std::vector<float> v;
        return v;
    }
    // Lines or rectangles given in window pixels, and after them `lines`
    // (one pixel wide), when given. Rectangles with `batches` are drawn
    // batch by batch, each blended, raising or capping (strip_bars.h).
    static void draw_in_window(const WindowMap& map, const std::vector<float>& v, float width, GLenum mode = GL_LINES,
                               const std::vector<float>* lines = nullptr,
                               const std::vector<StripBatch>* batches = nullptr) {
        if (v.empty() && (lines == nullptr || lines->empty())) return;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Window pixels, at the depth the traces' plane has in the view.
        glOrtho(map.viewport[0], map.viewport[0] + map.viewport[2], map.viewport[1], map.viewport[1] + map.viewport[3],
                kViewNear, kViewFar);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glLineWidth(width);
        if (!v.empty()) glVertexPointer(2, GL_FLOAT, 0, v.data());
        if (!v.empty() && batches != nullptr && !batches->empty()) {
            for (const StripBatch& b : *batches) {
                glBlendEquation(b.blend == BarBlend::raise ? GL_MAX : b.blend == BarBlend::cap ? GL_MIN : GL_FUNC_ADD);
                glDrawArrays(mode, static_cast<GLint>(b.first * 4), static_cast<GLsizei>(b.count * 4));
            }
            glBlendEquation(GL_FUNC_ADD);
        } else if (!v.empty()) {
            glDrawArrays(mode, 0, static_cast<GLsizei>(v.size() / 2));
        }
        if (lines != nullptr && !lines->empty()) {
            glLineWidth(1.0f);
            glVertexPointer(2, GL_FLOAT, 0, lines->data());
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines->size() / 2));
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    // Vertex pairs with per-vertex colours drawn as separate lines (points in
    // line mode 1).
    void strip(const TraceFloats& xy, const TraceFloats& rgba, std::int64_t first_vertex,
               std::int64_t vertices) {
        if (vertices <= 0 || static_cast<std::size_t>((first_vertex + vertices) * 2) > xy.size() ||
            static_cast<std::size_t>((first_vertex + vertices) * 4) > rgba.size())
            return;
        glEnableClientState(GL_COLOR_ARRAY);
        glLineWidth(static_cast<float>(s_.line_thickness));
        glPointSize(static_cast<float>(s_.line_thickness));
        const GLenum mode = s_.line_dots == 1 ? GL_POINTS : GL_LINES;
        WindowMap map;
        if (s_.dense_drawing != DenseTraceDrawing::every_segment && window_map(map)) {
            // Repeats that no longer change a pixel are left out (kept
            // between frames while the strip and the window map stay).
            const KeptStrip& k = kept_strip(xy, rgba, first_vertex, vertices, map);
            if (!k.xy.empty()) {
                glVertexPointer(2, GL_FLOAT, 0, k.xy.data());
                glColorPointer(4, GL_FLOAT, 0, k.rgba.data());
                glDrawArrays(mode, 0, static_cast<GLsizei>(k.xy.size() / 2));
            }
        } else {
            glVertexPointer(2, GL_FLOAT, 0, xy.data() + first_vertex * 2);
            glColorPointer(4, GL_FLOAT, 0, rgba.data() + first_vertex * 4);
            draw_visible_runs(mode, 2, rgba.data() + first_vertex * 4, vertices);
        }
        glDisableClientState(GL_COLOR_ARRAY);
    }

    // A strip of bars of one colour each drawn as rectangles of whole window
    // pixels (view3d/strip_bars.h), column by column, or each bar in the
    // reference drawing; false where it cannot be (dots, a turned view, bars
    // of two colours) and the caller draws the strip's lines.
    bool bars(const TraceFloats& xy, const TraceFloats& rgba, std::int64_t entries,
              const std::vector<std::int64_t>* runs = nullptr) {
        if (s_.line_dots == 1) return false;
        if (entries <= 0) return true;
        if (static_cast<std::size_t>(entries * 4) > xy.size() || static_cast<std::size_t>(entries * 8) > rgba.size())
            return true;
        WindowMap map;
        if (!window_map(map)) return false;
        const StripQuads* q = kept_bars(xy.data(), rgba.data(), entries, map, s_.line_thickness,
                                        s_.dense_drawing == DenseTraceDrawing::every_segment, runs);
        if (q == nullptr) return false;
        if (q->xy.empty()) return true;
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, q->rgba.data());
        draw_in_window(map, q->xy, 1.0f, GL_QUADS, nullptr, &q->batches);
        glDisableClientState(GL_COLOR_ARRAY);
        return true;
    }

    // Draws the entries (groups of `per_entry` vertices, colours at `rgba`) in
    // runs of visible entries: fully transparent entries change no pixel, so
    // leaving them out gives the same picture at the cost of the marks shown.
    static void draw_visible_runs(GLenum mode, std::int64_t per_entry, const float* rgba, std::int64_t vertices) {
        const std::int64_t entries = vertices / per_entry;
        const auto visible = [&](std::int64_t e) {
            for (std::int64_t v = 0; v < per_entry; ++v)
                if (rgba[(e * per_entry + v) * 4 + 3] > 0.0f) return true;
            return false;
        };
        std::int64_t e = 0;
        while (e < entries) {
            while (e < entries && !visible(e)) ++e;
            const std::int64_t start = e;
            while (e < entries && visible(e)) ++e;
            if (e > start)
                glDrawArrays(mode, static_cast<GLint>(start * per_entry), static_cast<GLsizei>((e - start) * per_entry));
        }
    }

    void line(double x0, double y0, double x1, double y1) const {
        glBegin(GL_LINES);
        glVertex2d(x0, y0);
        glVertex2d(x1, y1);
        glEnd();
    }

    // The bands that cover a pixel centre, kept while the bookmark rows hold
    // the same values (their write generations) and the window and its
    // horizontal pixel map stay: a redrawn frame looks at no point again.
    const std::vector<BookmarkBand>& kept_bands_on_pixels(std::span<const std::int32_t> numbers,
                                                          std::span<const std::int32_t> categories,
                                                          const PixelAxis& x) {
        struct Key {
            const std::int32_t* numbers = nullptr;
            const std::int32_t* categories = nullptr;
            std::size_t points = 0, category_points = 0;
            std::uint64_t number_generation = 0, category_generation = 0;
            std::int64_t left = 0, right = 0;
            PixelAxis x;
            bool operator==(const Key&) const = default;
        };
        static Key kept_key;
        static std::vector<BookmarkBand> kept;
        const Key key{numbers.data(), categories.data(), numbers.size(), categories.size(),
                      graph_data.row_generation(ch::bookmark_number), graph_data.row_generation(ch::bookmark_category),
                      s_.left, s_.right, x};
        if (key.number_generation == 0 || !(key == kept_key)) {
            // The row's runs, kept while it holds the same values: a moved
            // window then finds its few bands by a search. A window of more
            // bands than pixel columns looks at its columns instead.
            struct RunsKey {
                const std::int32_t* numbers = nullptr;
                std::size_t points = 0;
                std::uint64_t generation = 0;
                bool operator==(const RunsKey&) const = default;
            };
            // A row of very many runs is not held (its windows are dense
            // with bands anyway).
            constexpr std::size_t kMostRunsHeld = 1 << 16;
            static RunsKey runs_key;
            static std::vector<BookmarkBand> runs;
            static bool runs_held = false;
            const RunsKey now{key.numbers, key.points, key.number_generation};
            const BandPixels pixels{x.scale, x.offset};
            if (key.number_generation != 0 && !(now == runs_key)) {
                runs_held = bookmark_row_runs(numbers, kMostRunsHeld, runs);
                runs_key = now;
            }
            if (key.number_generation == 0 || !runs_held) {
                kept = bookmark_bands_on_pixels(numbers, categories, s_.left, s_.right, pixels);
            } else {
                kept = bookmark_bands_on_pixels_from_runs(runs, numbers, categories, s_.left, s_.right, pixels,
                                                          static_cast<std::size_t>(std::max(1, s_.width)));
            }
            kept_key = key;
        }
        return kept;
    }

    // Translucent bands over the bookmarked runs of the window, under the
    // traces, with optional outlines (three pixels where bookmarks overlap).
    void bookmark_bands() {
        const BookmarkBandOptions& o = s_.bookmarks;
        if (o.hide) return;
        const std::int32_t* numbers = std::as_const(graph_data).row(ch::bookmark_number);
        if (numbers == nullptr) return;
        const std::int32_t* categories = std::as_const(graph_data).row(ch::bookmark_category);
        const auto n = static_cast<std::size_t>(graph_data.points());
        glLoadIdentity();
        glTranslated(frame_.origin, (k_ - 1.4) / (2.0 * k_), 0);
        glScaled(frame_.scale, 1, 1);
        const std::span<const std::int32_t> number_row(numbers, n);
        const std::span<const std::int32_t> category_row =
            categories != nullptr ? std::span<const std::int32_t>(categories, n) : std::span<const std::int32_t>{};
        // Without outlines, a band that covers no pixel centre lights nothing
        // and is left out; outlines light their edges however thin the band.
        WindowMap map;
        const std::vector<BookmarkBand>& bands =
            !o.limit_lines && s_.dense_drawing != DenseTraceDrawing::every_segment && window_map(map)
                ? kept_bands_on_pixels(number_row, category_row, map.x)
                : (plain_bands_ = zark::bookmark_bands(number_row, category_row, s_.left, s_.right));
        if (bands.empty()) return;
        const BandEdges e = bookmark_band_edges(o.end1, o.end2);
        if (!o.limit_lines && s_.dense_drawing != DenseTraceDrawing::every_segment) {
            // The bands alone: one array of quads, each band's four corners
            // in the order and colour the reference drawing gives them one
            // band at a time (a window can hold a band per pixel column).
            std::vector<float>& xy = band_xy_;
            std::vector<float>& rgba = band_rgba_;
            xy.clear();
            rgba.clear();
            const auto bottom = static_cast<float>(e.bottom), top = static_cast<float>(e.top);
            for (const BookmarkBand& b : bands) {
                const auto x0 = static_cast<float>(bookmark_band_x(b.first, s_.left, s_.right));
                const auto x1 = static_cast<float>(bookmark_band_x(b.last, s_.left, s_.right));
                const BandColour c = bookmark_band_colour(b, o);
                xy.insert(xy.end(), {x0, bottom, x1, bottom, x1, top, x0, top});
                for (int v = 0; v < 4; ++v) rgba.insert(rgba.end(), {c.r, c.g, c.b, 0.5f});
            }
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, xy.data());
            glColorPointer(4, GL_FLOAT, 0, rgba.data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(xy.size() / 2));
            glDisableClientState(GL_COLOR_ARRAY);
            glLineWidth(1.0f);
            return;
        }
        for (const BookmarkBand& b : bands) {
            const double x0 = bookmark_band_x(b.first, s_.left, s_.right);
            const double x1 = bookmark_band_x(b.last, s_.left, s_.right);
            const BandColour c = bookmark_band_colour(b, o);
            glColor4f(c.r, c.g, c.b, 0.5f);
            const auto band = [&](GLenum mode) {
                glBegin(mode);
                glVertex2d(x0, e.bottom);
                glVertex2d(x1, e.bottom);
                glVertex2d(x1, e.top);
                glVertex2d(x0, e.top);
                glEnd();
            };
            band(GL_QUADS);
            if (!o.limit_lines) continue;
            if (light_) glColor4f(0, 0, 0, 0.5f);
            else glColor4f(1, 1, 1, 0.5f);
            glLineWidth(b.value == kBookmarkOverlap ? 3.0f : 1.0f);
            band(GL_LINE_LOOP);
        }
        glLineWidth(1.0f);
    }

    void horizontal_lines() {
        const double shift = s_.one_third ? -1.4 : 0.0;
        glLineWidth(static_cast<float>(s_.line_thickness));
        const double levels[2] = {s_.horiz_line1, s_.horiz_line2};
        const int colours[2] = {75, 76};
        for (int n = 0; n < 2; ++n) {
            frame(shift, h_);
            const Rgb3 c = scheme(colours[n]);
            glColor4f(c.r, c.g, c.b, 1.0f);
            line(2, levels[n], -2, levels[n]);
        }
    }

    void acc_mag_traces() {
        static constexpr int kSlot[12] = {0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11};
        const auto& hl = horiz_white_line_controls;
        for (int k = 0; k < 12; ++k) {
            const int group = k < 6 ? 0 : 1;
            if (!enabled(group)) continue;
            const int component = k % 3;
            const bool smoothed = (k % 6) >= 3;
            if (col(group, (smoothed ? 18 : 11) + component) == 0.0f) continue;
            double height = h_ * k_ * col(group, 0) * flip(group, 25 + component);
            if (k >= 6) height *= 3;
            frame(baseline(group), height);
            const bool line_channel = k < 6 && ((hl.line1_on && hl.line1_channel == k) || (hl.line2_on && hl.line2_channel == k));
            trace(kSlot[k], scheme(k), 0.7f, line_channel ? 5.0f : 0.0f);
            if (k == 0 && zero_g_line()) {
                glLineWidth(1.0f);
                glColor4f(0.8f, 0.7f, 0.0f, 1.0f);
                line(-2, 0, 2, 0);
            }
        }
        // The magnetometer's running medians with their raw axes, once a width was set.
        for (int c = 0; c < 3 && enabled(1) && median_traces_shown(); ++c) {
            if (col(1, 11 + c) == 0.0f) continue;
            frame(baseline(1), h_ * k_ * col(1, 0) * flip(1, 25 + c) * 3);
            trace(36 + c, scheme(15 + c), 0.7f);
        }
    }
    bool zero_g_line() const { return s_.zero_g_line; }

    // Fill of one horizontal line between the white lines, as a triangle strip.
    // The buffers run from the window's first point.
    void fill(const TraceFloats& buffer, Rgb3 c, bool crossings) {
        const std::int64_t lo = std::min(s_.white1, s_.white2), hi = std::max(s_.white1, s_.white2);
        if (hi - lo <= 5) return;
        const std::int64_t first = 2 * lo;
        const std::int64_t count = 2 * (hi - lo + 1);
        if (first < 0 || static_cast<std::size_t>((first + count) * 2) > buffer.size()) return;
        frame(baseline(0), h_ * k_ * col(0, 0) * col(0, 1), col(0, 3));
        glColor4f(c.r, c.g, c.b, static_cast<float>(s_.fill_strength) / 100.0f);
        glVertexPointer(2, GL_FLOAT, 0, buffer.data() + first * 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(count));
        if (crossings && static_cast<std::size_t>((first + count) * 2) <= graph_data_d_horiz_line_crossover.size()) {
            glColor4f(1, 1, 1, 1);
            glVertexPointer(2, GL_FLOAT, 0, graph_data_d_horiz_line_crossover.data() + first * 2);
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
        }
    }

    void fills_and_level_lines() {
        const auto& hl = horiz_white_line_controls;
        if (hl.line1_on) fill(graph_data_d_horiz_line_fill, hl.line1_balanced ? Rgb3{0, 1, 0} : Rgb3{1, 1, 0}, true);
        g_level_lines();
        if (hl.line2_on) fill(graph_data_d_horiz_line2_fill, hl.line2_balanced ? Rgb3{1, 0.1f, 0.2f} : Rgb3{0, 0.8f, 1}, false);
    }

    // The g-level lines in group 0's frame, turned over with its raw X.
    void g_level_lines() {
        if (s_.g_levels.empty() || !enabled(0)) return;
        frame(baseline(0), standard_height(0) * flip(0, 25), col(0, 3));
        glLineWidth(1.0f);
        glColor4f(0.8f, 0.7f, 0.0f, 1.0f);
        for (const float level : s_.g_levels) line(-2, level, 2, level);
    }

    enum class Flip { none, own };
    // One group of raw / smoothed slots with the standard frame.
    void group_traces(int group, int raw_slot, int raw_colour, int sm_slot, int sm_colour, Flip f, bool range_offset,
                      int step = 0) {
        if (!enabled(group)) return;
        const double height = standard_height(group) * (f == Flip::own ? flip(group) : 1.0f);
        frame(baseline(group), height, range_offset ? col(group, 3) : 0.0);
        const int use_step = step > 0 ? step : step_;
        if (raw_slot >= 0 && col(group, 11) == 1.0f) trace_from(raw_slot, use_step, scheme(raw_colour), 1.0f);
        if (sm_slot >= 0 && col(group, 18) == 1.0f) trace_from(sm_slot, use_step, scheme(sm_colour), 1.0f);
    }

    void gps_strip() {
        if (!enabled(12)) return;
        frame(baseline(12), standard_height(12));
        strip(graph_data_gps, graph_data_gps_c, 0, 2 * std::min<std::int64_t>(graph_data_gps_count, s_.right - s_.left + 1));
    }

    void marked_events_strip() {
        if (!enabled(19)) return;
        glLoadIdentity();
        glTranslated(frame_.origin, (k_ - 1.4) / (2.0 * k_), 0);
        glScaled(frame_.scale, 1, 1);
        // One entry per marked point of the window (built for this window
        // before the draw), so every entry is drawn.
        const auto entries = static_cast<std::int64_t>(graph_data_d2c_count);
        if (!bars(graph_data_d2, graph_data_d2c, entries, marked_events_strip_runs())) strip(graph_data_d2, graph_data_d2c, 0, 2 * entries);
        // The temporary Marked Events strip is drawn once per instance marking
        // in parallel coordinates; no instance marks yet.
    }

    void bitwise() {
        if (!enabled(14) || col(14, 11) != 1.0f) return;
        frame(baseline(14), standard_height(14));
        const std::int64_t n = std::min(s_.right - s_.left + 1, graph_data_d4_width);
        glPointSize(static_cast<float>(s_.line_thickness));
        for (int b = 0; b < kBitSlots && n > 0; ++b) {
            const std::int64_t first = b * graph_data_d4_width;
            if (first < 0 || static_cast<std::size_t>((first + n) * 4) > graph_data_d4c.size()) continue;
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, graph_data_d4.data() + first * 2);
            glColorPointer(4, GL_FLOAT, 0, graph_data_d4c.data() + first * 4);
            draw_visible_runs(GL_POINTS, 1, graph_data_d4c.data() + first * 4, n);
            glDisableClientState(GL_COLOR_ARRAY);
        }
    }

    void turning_point_strip() {
        frame(baseline(25), k_);
        strip(graph_data_d5, graph_data_d5c, 0, 2 * std::min<std::int64_t>(graph_data_d5c_count, (s_.right - s_.left + 1) / step_));
    }

    void audio_trigger_marks() {
        const std::int32_t* row = std::as_const(graph_data).row(kChannelAudioTrigger);
        if (row == nullptr) return;
        const std::int64_t end = std::min<std::int64_t>(s_.right, graph_data.points());
        const double rx = 0.05 / (aspect_ * 1.5);
        for (std::int64_t i = std::max<std::int64_t>(0, s_.left); i < end; ++i) {
            if (row[i] <= 0) continue;
            if (row[i] == s_.selected_audio_trigger + 1) {
                if (light_) glColor4f(0, 0.5f, 1, 1);
                else glColor4f(1, 0.5f, 0, 1);
            } else {
                const Rgb3 c = scheme(112);
                glColor4f(c.r, c.g, c.b, 1);
            }
            const double x = trace_x(i, s_.left, s_.right);
            glBegin(GL_TRIANGLE_FAN);
            glVertex2d(x, 0.3);
            for (double a = 0; a < 6.594; a += 0.314) glVertex2d(x + rx * std::cos(a), 0.3 + 0.05 * std::sin(a));
            glEnd();
        }
    }

    void groups() {
        if (enabled(2)) group_traces(2, 12, light_ ? 18 : 19, -1, 0, Flip::own, true);
        group_traces(3, 13, 20, 14, 21, Flip::own, true);
        if (enabled(3) && median_traces_shown()) {  // the pressure's running median, once a width was set
            frame(baseline(3), standard_height(3) * flip(3), col(3, 3));
            trace_from(35, step_, scheme(22), 1.0f);
        }
        group_traces(4, 15, 25, 16, 26, Flip::none, false);
        group_traces(5, 17, 27, 18, 101, Flip::none, false);
        group_traces(6, 19, 29, 20, 103, Flip::none, false);
        group_traces(7, 21, 28, 22, 102, Flip::none, false);
        group_traces(8, 23, 45, 24, 85, Flip::none, false);
        group_traces(9, 25, 82, 26, 86, Flip::none, false);
        group_traces(10, 27, 81, 28, 87, Flip::none, false);
        group_traces(11, 29, 89, 49, 105, Flip::none, false);
        gps_strip();
        marked_events_strip();
        group_traces(13, 31, 23, 32, 24, Flip::own, true);
        bitwise();
        group_traces(15, 34, 37, -1, 0, Flip::none, false);
        if (enabled(20)) {
            for (int c = 0; c < 3; ++c) {
                if (col(20, 11 + c) != 1.0f) continue;
                frame(baseline(20), h_ * k_ * col(20, 0) * flip(20, 25 + c));
                trace(42 + c, scheme(77 + c));
            }
        }
        group_traces(21, 45, 68, -1, 0, Flip::none, false);
        group_traces(22, 46, 104, -1, 0, Flip::none, false);
        for (int g : {23, 24}) {
            if (!enabled(g) || col(g, 11) != 1.0f) continue;
            frame(baseline(g), h_ * k_ * 4 * col(g, 0) * col(g, 1));
            trace(g == 23 ? 47 : 48, scheme(g == 23 ? 53 : 54));
        }
        group_traces(25, 50, 106, -1, 0, Flip::none, false);
        if (enabled(25)) turning_point_strip();
        group_traces(26, 51, 91, -1, 0, Flip::none, false);
        group_traces(27, 52, 92, -1, 0, Flip::none, false);
        group_traces(28, 53, 36, -1, 0, Flip::none, false);
        group_traces(29, 54, 93, 55, 100, Flip::none, false);
        group_traces(30, 56, 107, 57, 108, Flip::own, true);
        group_traces(31, 58, 109, -1, 0, Flip::none, true);
        group_traces(32, 59, 110, 60, 111, Flip::own, true);
        group_traces(33, 61, 112, -1, 0, Flip::none, true, 1);
        if (enabled(33)) audio_trigger_marks();
    }

    void bursts() {
        for (int k = 0; k < std::max(0, num_burst_chans); ++k) {
            const int group = kFixedTraceGroups + k;
            if (!enabled(group)) continue;
            frame(baseline(group), standard_height(group));
            const int slot = kTraceFixedSlots + k;
            const TraceVertexRange r = trace_vertex_range(slot, trace_buffer_stride, s_.left, s_.right, step_);
            if (r.count <= 0) continue;
            const TracePoints points{r.first - static_cast<std::int64_t>(slot) * trace_buffer_stride, step_, r.count};
            const Rgb3 c = scheme(68);
            glColor4f(c.r, c.g, c.b, 1);
            WindowMap map;
            if (s_.dense_drawing != DenseTraceDrawing::line_strip && window_map(map) && dense(points, map)) {
                dense_squares(slot, points, map, s_.line_thickness);
                continue;
            }
            const std::vector<float>& xy = sparse_vertices(slot, points);
            glPointSize(static_cast<float>(s_.line_thickness));
            glVertexPointer(2, GL_FLOAT, 0, xy.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.count));
        }
    }

    // One trace per processed differential, in its own colour and amplitude.
    void differentials() {
        for (int j = 0; j < std::min(_3d_2d_diffs_count, kDifferentialGroupRows); ++j) {
            const int group = first_differential_group() + j;
            if (!enabled(group) || col(group, 11) != 1.0f) continue;
            const DifferentialTraceStyle style = differential_trace_style(j);
            frame(baseline(group), h_ * k_ * style.amplitude * col(group, 0));
            trace(differential_trace_slot(j), {style.red, style.green, style.blue});
        }
    }

    void window_bar_and_white_lines() {
        aspect_frame();
        glLineWidth(1.0f);
        const double p0 = edges_.left, p1 = edges_.right;
        const WindowBarEnds bar = window_bar_ends(s_.left, s_.right, target_events, edges_);
        const double bl = bar.left, br = bar.right;
        const bool dense = s_.subsample &&
                           static_cast<double>(s_.right - s_.left + 1) > kTracePointsPerPixel * s_.width;
        if (dense) glColor4f(1, 0.7f, 0.2f, 1);
        else glColor4f(1, 0, 0, 1);
        glBegin(GL_QUADS);
        glVertex2d(bl, -1.5);
        glVertex2d(br, -1.5);
        glVertex2d(br, -1.43);
        glVertex2d(bl, -1.43);
        glEnd();
        line(bl, -1.5, bl, -1.43);
        if (light_) glColor4f(0, 0, 0, 1);
        else glColor4f(1, 1, 1, 1);
        glBegin(GL_LINE_LOOP);
        glVertex2d(p0, -1.5);
        glVertex2d(p1, -1.5);
        glVertex2d(p1, -1.43);
        glVertex2d(p0, -1.43);
        glEnd();

        const double w1 = white_line_position(s_.white1, s_.left, s_.right, edges_);
        const double w2 = white_line_position(s_.white2, s_.left, s_.right, edges_);
        if (!horiz_white_line_controls.line1_on && s_.display_mode == 0) {
            glColor4f(0, 0, 0.3f, static_cast<float>(s_.fill_strength) / 100.0f);
            glBegin(GL_QUADS);
            glVertex2d(w1, s_.white_end1);
            glVertex2d(w2, s_.white_end1);
            glVertex2d(w2, s_.white_end2);
            glVertex2d(w1, s_.white_end2);
            glEnd();
        }
        const double lower = std::min(s_.white_end1, s_.white_end2), upper = std::max(s_.white_end1, s_.white_end2);
        if (light_) glColor4f(0, 0, 0, 0.6f);
        else glColor4f(1, 1, 1, 0.6f);
        for (double x : {w1, w2}) {
            line(x, lower, x, upper);
            line(x - 0.01, lower, x + 0.01, lower);
            line(x - 0.01, upper, x + 0.01, upper);
        }
    }

    const TraceViewSettings& s_;
    std::vector<BookmarkBand> plain_bands_;
    std::vector<float> band_xy_, band_rgba_;
    std::int64_t x_left_, x_right_;
    double aspect_;
    PanelFrame frame_;
    PanelEdges edges_;
    double h_;
    float k_;
    int step_;
    bool light_;
};

}  // namespace

TraceViewSettings trace_view_settings_from_globals(const FrameInputs& in) {
    TraceViewSettings s;
    s.width = in.width;
    s.height = in.height;
    s.left = Left_extreme_value;
    s.right = Right_extreme_value;
    s.white1 = values_slider_value;
    s.white2 = values2_slider_value;
    s.trace_left = _3d_2d_trace_left;
    s.trace_width = _3d_2d_trace_width;
    s.one_third = _3d_2d_reduce_vertical_height_to_one_third != 0;
    s.amplitude_k = in.controls != nullptr ? in.controls->panel_scale : controls.panel_scale;
    s.display_mode = in.controls != nullptr ? in.controls->view_dim_mode : controls.view_dim_mode;
    s.line_thickness = _3d_2d_display_overlay_line_thickness;
    s.line_dots = _3d_2d_display_overlay_line_dots;
    s.subsample = which_3d_2d_graphs_subsample_enabled;
    s.background_mode = in.background_mode;
    s.zero_g_line = acc_0g_line_show != 0;
    s.g_levels = g_level_lines_shown(at_g_horiz_lines);
    s.fill_strength = _3d_2d_graphs_white_lines_fill_strength;
    s.horiz_line1 = horiz_white_line1_f;
    s.horiz_line2 = horiz_white_line2_f;
    s.white_end1 = _3d_white_lines_end1;
    s.white_end2 = _3d_white_lines_end2;
    s.bookmarks = bookmark_band_options(input_services().controls);
    return s;
}

// Not tied to the radial menu: opening a menu over the traces never takes them
// out of the frame.
bool trace_block_due() { return which_3d_show_2d_trace != 0 && trace_buffers_ready(); }

void draw_bookmark_box(const std::vector<std::string>& lines, double x, double y, const FrameInputs& in,
                       GlyphDrawList& list) {
    if (lines.empty()) return;
    constexpr double kSize = 0.4;
    const double line_height = kSize * kGlyphCellHeight * 1.5;
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    const ViewBox box = ViewBox::of(in.width, in.height);
    const double right_edge = box.half_width() - 0.02;
    const double width = text_width(static_cast<int>(longest), kSize);
    const double left = x + width > right_edge ? std::max(-box.half_width(), right_edge - width) : x;
    // The box stands on the pointer, so the band under the pointer stays in
    // sight; lowered where its top would leave the view.
    const double n = static_cast<double>(lines.size());
    const double bottom = std::min(y + 0.3 * line_height, box.half_height() - n * line_height);
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    glPushMatrix();
    glLoadIdentity();
    for (std::size_t k = 0; k < lines.size(); ++k)
        write_text(style, 1.0f, lines[k], static_cast<float>(left),
                   static_cast<float>(bottom + line_height * (n - 1.0 - static_cast<double>(k))),
                   static_cast<float>(kTextDepth), static_cast<float>(kSize), 1.0f, 1.0f, 0.0f, list);
    glPopMatrix();
}

void draw_2d_traces(const TraceViewSettings& s) {
    if (!trace_buffers_ready()) return;
    prepare_shown_trace_strips();
    // The window is clipped to the points the buffers hold.
    TraceViewSettings clipped = s;
    clipped.left = std::max<std::int64_t>(0, s.left);
    clipped.right = std::min<std::int64_t>(s.right, trace_buffer_stride - 1);
    if (clipped.right < clipped.left) return;
    TraceDrawer(clipped, s.left, s.right).draw();
}

}  // namespace zark
