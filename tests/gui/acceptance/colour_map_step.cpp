// The colour-map generator's main path: the XYZ plot set to follow the
// designer from its menu, the seven stops of a map set on the page's bars,
// the map named and stored, "Gray" and then the stored map chosen in the
// designer's list (the plot's dots black, then in the map's colour, read from
// the view's pixels), "Export colour maps" read by Python's csv reader, and
// after "Load new file" of the same recording the map still listed and a
// second export byte-identical to the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// Every stop magenta: the dots are that colour wherever they fall on the map.
constexpr int kStop[3] = {255, 0, 255};

QString line_text(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit != nullptr ? edit->text() : QString();
}

bool magenta(QRgb c) { return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) > 200; }

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> csv_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".csv") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

bool AcceptanceRun::colour_map_from_generator_page() {
    const std::string step = "colour_map_from_generator_page";
    if (!view_ready(step) || myVizCreated < 1) return false;
    const int vis = myVizCreated - 1;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
        !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    // The plot engaged by a right click on it, then its "Dynamic colour" row:
    // it follows the designer.
    const Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    const QPoint centre = window_point(v.screen_pos_x, v.screen_pos_y);
    QTest::mouseMove(w, centre);
    wait_until([&] { return which_3d_selected == vis + 1; }, "the plot under the pointer", std::chrono::seconds(10));
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, centre);
    if (!wait_until([&] { return which_3d_engaged == vis + 1; }, "the plot engaged", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": a right click did not engage the plot (" << which_3d_engaged << ")";
        return false;
    }
    const ControlPlace* row = find_control_place("which_3d_dyn_colour_selected_ready");
    if (row == nullptr) {
        ADD_FAILURE() << step << ": no \"Dynamic colour\" row";
        return false;
    }
    const ViewRect r = control_place_rect(*row, box, &v);
    const QPoint on_row = window_point(r.cx, r.cy);
    QTest::mouseMove(w, on_row);
    wait_until([] { return which_3d_dyn_colour_selected_ready; }, "the row hovered", std::chrono::seconds(10));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, on_row);
    if (!wait_until([&] { return myViz[static_cast<std::size_t>(vis)].use_designer_map; }, "the plot on the designer",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Dynamic colour\" did not set the plot to follow the designer";
        return false;
    }
    // The pointer away from the plot and its menu, over free space.
    QTest::mouseMove(w, window_point(v.screen_pos_x, -1.4));

    // Magenta dots in the plot's square.
    const double half = std::max(0.1, static_cast<double>(v.vis_scale));
    const QRect square(window_point(v.screen_pos_x - half, v.screen_pos_y + half),
                       window_point(v.screen_pos_x + half, v.screen_pos_y - half));
    auto magenta_dots = [&] {
        const QImage img = grab_view();
        int n = 0;
        for (int y = std::max(0, square.top()); y <= std::min(img.height() - 1, square.bottom()); ++y)
            for (int x = std::max(0, square.left()); x <= std::min(img.width() - 1, square.right()); ++x)
                n += magenta(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(magenta_dots(), 0) << step << ": magenta before any map was made";

    // The seven stops on the page's bars: each bar focused and sent to its end.
    for (std::size_t k = 0; k < 21; ++k) {
        auto* bar = qobject_cast<QSlider*>(control(colour_bar_names()[k].c_str(), step));
        if (bar == nullptr || !show(bar, step)) return false;
        bar->setFocus();
        QTest::keyClick(bar, kStop[k % 3] == 255 ? Qt::Key_End : Qt::Key_Home);
        if (bar->value() != kStop[k % 3]) {
            ADD_FAILURE() << step << ": " << colour_bar_names()[k] << " stands at " << bar->value();
            return false;
        }
    }
    if (!type_into("opengl_colourmap_maps_tb", "Acceptance magenta", step)) return false;
    screenshot("colour_map_page");
    if (!click("opengl_colourmap_add_new", step)) return false;
    auto& controls = window_->form->controls().store();
    if (!wait_until([&] { return colour_map_names(controls).size() == 4; }, "the map stored")) {
        ADD_FAILURE() << step << ": \"Store current map\" stored no map";
        return false;
    }
    EXPECT_EQ(colour_map_names(controls).back(), "Acceptance magenta") << step;
    EXPECT_EQ(controls.at("opengl_3d_dotplot_colourmap").items.back(), "Acceptance magenta") << step;

    // "Gray" zeroes the designer's colours: no magenta dot. The stored map
    // brings its colours back: the dots turn magenta.
    if (!choose_combo_item("opengl_colourmap_combo", 1, step)) return false;
    EXPECT_TRUE(wait_until([&] { return magenta_dots() == 0; }, "the dots black with Gray", std::chrono::seconds(10)))
        << step << ": magenta dots with Gray chosen";
    if (!choose_combo_item("opengl_colourmap_combo", 3, step)) return false;
    int dots = 0;
    const bool recoloured = wait_until([&] { return (dots = magenta_dots()) >= 20; }, "the dots magenta",
                                       std::chrono::seconds(10));
    screenshot("colour_map_dots");
    EXPECT_TRUE(recoloured) << step << ": " << dots << " magenta pixels in the plot after choosing the stored map";

    // "Export colour maps" into a folder of its own; Python's csv reader
    // finds the 26 values of the map.
    const std::filesystem::path out = dir_ / "colour_maps";
    const QString counter = line_text(control("split_counter", step));
    std::filesystem::create_directories(out);
    if (!type_into("textBox3", QString::fromStdString(out.string()), step)) return false;
    if (!click("opengl_colourmap_export", step)) return false;
    if (!wait_until([&] { return csv_files(out).size() == 1; }, "the colour-map file written")) {
        ADD_FAILURE() << step << ": no colour-map file in " << out;
        return false;
    }
    const std::filesystem::path first = csv_files(out).front();
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {"-c",
                             "import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                             "print(rows[0][1], rows[1][1], ' '.join(r[1] for r in rows[2:]), len(rows))\n",
                             QString::fromStdString(first.string())});
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish";
        return false;
    }
    std::string want = "1 Acceptance magenta";
    for (int k = 0; k < 21; ++k) want += (k == 0 ? " " : " ") + std::to_string(kStop[k % 3]);
    const ColourMapBlock stored = colourmap_block(3);
    for (std::size_t k = 21; k < 26; ++k) want += " " + std::to_string(stored[k]);
    want += " 28\n";
    EXPECT_EQ(python.readAll().toStdString(), want) << step;
    EXPECT_EQ((std::array<int, 5>{stored[21], stored[22], stored[23], stored[24], stored[25]}),
              (std::array<int, 5>{166, 333, 500, 666, 833}))
        << step << ": the stop positions the bars start with";

    // The traces back; the output folder and the file counter as the later steps expect them.
    exported_colour_maps_ = first;
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    type_into("split_counter", counter, step);
    return recoloured && back;
}

bool AcceptanceRun::colour_map_kept_after_load_again() {
    const std::string step = "colour_map_kept_after_load_again";
    if (exported_colour_maps_.empty()) {
        ADD_FAILURE() << step << ": skipped, no colour map was exported";
        return false;
    }
    auto& controls = window_->form->controls().store();
    const std::filesystem::path out = exported_colour_maps_.parent_path();
    const std::filesystem::path first = exported_colour_maps_;
    if (!load_recording_again(step)) return false;
    EXPECT_EQ(colour_map_names(controls).back(), "Acceptance magenta") << step << ": the map is gone after the load";
    if (auto* combo = qobject_cast<QComboBox*>(control("opengl_colourmap_combo", step))) {
        EXPECT_EQ(combo->itemText(combo->count() - 1).toStdString(), "Acceptance magenta") << step << ": the list shows";
    }
    const QString folder = line_text(control("textBox3", step));
    if (!type_into("textBox3", QString::fromStdString(out.string()), step)) return false;
    if (!click("opengl_colourmap_export", step)) return false;
    if (!wait_until([&] { return csv_files(out).size() == 2; }, "the second colour-map file written")) {
        ADD_FAILURE() << step << ": no second colour-map file in " << out;
        return false;
    }
    const auto files = csv_files(out);
    const std::filesystem::path second = files[0] == first ? files[1] : files[0];
    const bool same = read_all(second) == read_all(first);
    EXPECT_TRUE(same) << step << ": the export after the load differs from the first";
    type_into("textBox3", folder, step);
    screenshot("colour_map_exported_again");
    return same;
}

}  // namespace zark::test
