// The acceptance step of the behavioural cascade: with the XYZ dot plot and
// its k-means on, a cascade added from the view's type list; "Create root"
// on it, the plot linked from its own row, "Create sub-node" twice (the
// first layer, then the first node): channel 169 holds the sub-node's
// address exactly on the plot's points inside the root's window, as the
// test's own mapping of the plot's k-means tags gives it. "Export structure"
// read by Python's csv module gives the structure's lists; cleared with Ctrl
// + Shift + Alt on its row and read back with "Import structure" through the
// file dialog, the same lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QCursor>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/state.h"
#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "vis/behavioural_cascade.h"
#include "vis/state.h"

namespace zark::test {

namespace {

QString text_in(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit != nullptr ? edit->text() : QString();
}

std::string joined(const auto& values) {
    std::string s;
    for (const auto& v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

// The lines the Python reader prints for a structure.
std::vector<std::string> expected_lines(const BehaviouralCascade& bc) {
    std::vector<std::string> out;
    out.push_back("roots " + std::to_string(bc.behavioural_cascade_roots.size()));
    std::string flags;
    for (bool f : bc.behav_cascade_first_layer) flags += std::string(flags.empty() ? "" : " ") + (f ? "1" : "0");
    out.push_back("first_layer " + flags);
    for (std::size_t c = 0; c < bc.behavioural_cascade_roots.size(); ++c) {
        const std::string head = "cascade " + std::to_string(c) + " ";
        out.push_back(head + "layers " + joined(bc.bc_rung_layer[c]));
        out.push_back(head + "stack " + joined(bc.bc_rung_stack[c]));
        out.push_back(head + "children " + joined(bc.bc_rung_spheres[c]));
        out.push_back(head + "per_rung " + joined(bc.bc_spheres_per_rung[c]));
        out.push_back(head + "addresses " + joined(bc.behaviour_cascade_addresses[c]));
    }
    out.push_back("records " + std::to_string(bc.number_cherrys_created));
    std::vector<std::int32_t> addresses;
    for (int k = 0; k < bc.number_cherrys_created; ++k) addresses.push_back(bc.cherry_struct[static_cast<std::size_t>(k)].address);
    out.push_back("record_addresses " + joined(addresses));
    for (std::string& l : out)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return out;
}

}  // namespace

bool AcceptanceRun::behavioural_cascade_from_type_list() {
    const std::string step = "behavioural_cascade_from_type_list";
    if (!view_ready(step)) return false;
    int plot = -1;
    for (int i = myVizCreated - 1; i >= 0 && plot < 0; --i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 2) plot = i;
    if (plot < 0) {
        ADD_FAILURE() << step << ": no XYZ plot to link";
        return false;
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    GlViewWindow* w = window_->form->view_panel()->view_window();
    if (which_3d_show_2d_trace != 0) {
        click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
        if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
            return false;
        }
    }
    // Engages instance `vis` with a right click on its centre; its settings column shows.
    const auto engage = [&](int vis) {
        const Visualisation& v = myViz[static_cast<std::size_t>(vis)];
        const QPoint centre = window_point(v.screen_pos_x, v.screen_pos_y);
        QTest::mouseMove(w, centre);
        if (!wait_until([&] { return which_3d_selected == vis + 1; }, "the instance under the pointer",
                        std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": the pointer does not select instance " << vis + 1;
            return false;
        }
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, centre);
        if (!wait_until([&] { return which_3d_engaged == vis + 1 && controls.settings_menu_shown; }, "the instance engaged",
                        std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": a right click did not engage instance " << vis + 1;
            return false;
        }
        return true;
    };
    // A settings row of the engaged instance, hovered and clicked with `mods`.
    const auto click_row = [&](const char* name, const char* caption, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Visualisation& v = myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
        const auto rows = settings_menu_places();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name != name || (rows[i].shown && !rows[i].shown())) continue;
            if (caption != nullptr) {
                EXPECT_EQ(settings_row_caption(i, v), caption) << step;
            }
            const ViewRect r = control_place_rect(rows[i], box, &v);
            const QPoint at = window_point(r.cx, r.cy);
            QTest::mouseMove(w, at);
            if (!wait_until([&] { return rows[i].flag.get(); }, name, std::chrono::seconds(10))) break;
            QTest::mouseClick(w, Qt::LeftButton, mods, at);
            return true;
        }
        ADD_FAILURE() << step << ": no row " << name << " to click";
        return false;
    };

    // The plot's k-means from its own row, if it is not on yet, and two
    // nodes by a wheel notch over the row.
    const Visualisation& p = myViz[static_cast<std::size_t>(plot)];
    bool clustering_turned_on = false;
    if (!p.clustering_on || p.node_count < 2) {
        if (!engage(plot)) return false;
        clustering_turned_on = !p.clustering_on;
        if (!p.clustering_on && !click_row("which_3d_kmeans_cluster_ready", nullptr)) return false;
        if (!wait_until([&] { return p.clustering_on; }, "the clustering on", std::chrono::seconds(10))) return false;
        const QPoint at = w->mapFromGlobal(QCursor::pos());
        QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }
    if (!wait_until([&] { return p.clustering_on && p.buffers.node_tag.size() >= static_cast<std::size_t>(p.point_count); },
                    "the k-means tags", std::chrono::seconds(20))) {
        ADD_FAILURE() << step << ": the XYZ plot's k-means tagged no points (clustering " << p.clustering_on << ", "
                      << p.node_count << " nodes, " << p.buffers.node_tag.size() << " tags of " << p.point_count << ")";
        return false;
    }

    // The traces shown and hidden again with their button (which lets the
    // plot go), then the cascade from the type list, below the plot.
    click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
    wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
    wait_until([] { return which_3d_show_2d_trace == 0 && which_3d_engaged == 0; }, "the traces hidden",
               std::chrono::seconds(10));
    if (!add_from_type_list(14, box.half_width() * 0.5, -1.1, "Behavioural cascade", step)) return false;
    const int cascade = myVizCreated - 1;
    const Visualisation& bc = myViz[static_cast<std::size_t>(cascade)];
    EXPECT_EQ(bc.vis_type, 14) << step;
    EXPECT_EQ(bc.vis_name, "Behavioural cascade") << step;
    if (!engage(cascade)) return false;
    const std::int64_t left = Left_extreme_value, right = Right_extreme_value;
    if (!click_row("which_3d_bh_root_create_ready", "Create root") ||
        !wait_until([] { return behavioural_cascade.behavioural_cascade_roots.size() == 1; }, "the root made",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Create root\" made no root";
        return false;
    }
    EXPECT_EQ(graph_data.at(ch::cascade_bits, left), 1) << step;

    // The plot linked to the cascade from its row.
    if (!engage(plot) || !click_row("which_3d_dr_marked_events_ready", nullptr) ||
        !wait_until([&] { return p.cascade_filter_on && bc.cascade_link_state == 1 && bc.cascade_linked_plot == plot; },
                    "the plot linked", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the plot's row did not link it to the cascade";
        return false;
    }
    // The plot now shows the root's points only: its tags are those of its build.
    if (!wait_until([&] { return p.buffers.node_tag.size() >= static_cast<std::size_t>(p.point_count); }, "the plot rebuilt",
                    std::chrono::seconds(10)))
        return false;
    // The test's own mapping: every plotted point of node 1 (the root) with a
    // k-means tag the sub-node takes (all: no node is picked) goes to 3.
    std::vector<std::int32_t> want(static_cast<std::size_t>(target_events), 0);
    for (std::int64_t d = std::max<std::int64_t>(left, 0); d < std::min(right, target_events); ++d) want[static_cast<std::size_t>(d)] = 1;
    for (std::int32_t i = 0; i < p.point_count; ++i) {
        const std::int64_t d = p.data_start_event + p.buffers.reference[static_cast<std::size_t>(i)];
        const std::int32_t tag = p.buffers.node_tag[static_cast<std::size_t>(i)];
        if (d >= 0 && d < target_events && want[static_cast<std::size_t>(d)] == 1 && (p.cascade_node == 0 || tag == p.cascade_node - 1))
            want[static_cast<std::size_t>(d)] = 3;
    }

    if (!engage(cascade)) return false;
    for (int call = 0; call < 2; ++call) {
        if (!click_row("which_3d_bh_create_sub_node_ready", "Create sub-node")) return false;
    }
    if (!wait_until([] { return behavioural_cascade.number_cherrys_created == 1; }, "the sub-node made",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Create sub-node\" twice made " << behavioural_cascade.number_cherrys_created
                      << " records";
        return false;
    }
    EXPECT_EQ(behavioural_cascade.behaviour_cascade_addresses[0], (std::vector<std::int64_t>{1, 3})) << step;
    int differ = 0, moved = 0;
    for (std::int64_t d = 0; d < target_events; ++d) {
        const std::int32_t got = graph_data.at(ch::cascade_bits, d);
        if (got != want[static_cast<std::size_t>(d)]) ++differ;
        if (got == 3) ++moved;
    }
    EXPECT_EQ(differ, 0) << step << ": channel 169 differs from the plot's tags at " << differ << " points";
    EXPECT_GT(moved, 0) << step << ": no point moved into the sub-node";
    screenshot("cascade_sub_node");

    // "Export structure" into a folder of its own; the output folder and the
    // counter are given back afterwards, so the later steps' files keep their names.
    const std::filesystem::path out = dir_ / "cascade";
    std::filesystem::create_directories(out);
    const QString folder_before = text_in(control("textBox3", step));
    const QString counter_before = text_in(control("split_counter", step));
    type_into("textBox3", QString::fromStdString(out.string()), step);
    const BehaviouralCascade made = behavioural_cascade;
    if (!engage(cascade) || !click_row("which_3d_bh_export_structure_ready", "Export structure")) return false;
    std::filesystem::path written;
    wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(out))
                if (e.path().filename().string().rfind("behavioural_cascade_structure_", 0) == 0) written = e.path();
            return !written.empty();
        },
        "the structure written", std::chrono::seconds(20));
    type_into("textBox3", folder_before, step);
    if (written.empty()) {
        ADD_FAILURE() << step << ": \"Export structure\" wrote no file in " << out;
        type_into("split_counter", counter_before, step);
        return false;
    }
    const std::string counter_name = "_data_" + counter_before.toStdString() + ".csv";
    EXPECT_TRUE(written.filename().string().ends_with(counter_name)) << step << ": " << written;
    EXPECT_NE(text_in(control("split_counter", step)), counter_before) << step << ": the counter rises after the export";
    type_into("split_counter", counter_before, step);
    const auto python_lines = [&](const std::filesystem::path& file) {
        QProcess python;
        python.setProcessChannelMode(QProcess::MergedChannels);
        python.start("python3", {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/read_cascade_structure.py"),
                                 QString::fromStdString(file.string())});
        std::vector<std::string> lines;
        if (!python.waitForFinished(60000)) return lines;
        std::istringstream in(python.readAll().toStdString());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        EXPECT_EQ(python.exitCode(), 0) << step << ": " << (lines.empty() ? "" : lines.back());
        return lines;
    };
    EXPECT_EQ(python_lines(written), expected_lines(made)) << step << ": the file's lists, read by Python's csv";

    // Cleared with Ctrl + Shift + Alt on its row, then imported.
    if (!click_row("which_3d_bh_clear_behav_cascade_ready", nullptr, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) ||
        !wait_until([] { return behavioural_cascade.behavioural_cascade_roots.empty(); }, "the cascade cleared",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": Ctrl + Shift + Alt on the clear row left the cascade";
        return false;
    }
    EXPECT_EQ(graph_data.at(ch::cascade_bits, left), 0) << step << ": the clear leaves channel 169 at 0";
    bool seen = false;
    answer_file_dialog(written, "Behav Cascade files (*.csv)", &seen);
    if (!click_row("which_3d_bh_import_structure_ready", "Import structure") ||
        // The lists and records come back (the records' numbers keep six significant digits).
        !wait_until([&] { return seen && !QApplication::activeModalWidget() && expected_lines(behavioural_cascade) == expected_lines(made); },
                    "the structure imported", std::chrono::seconds(20))) {
        ADD_FAILURE() << step << ": \"Import structure\" did not bring the structure back";
        return false;
    }
    EXPECT_EQ(behavioural_cascade.cherry_struct.size(), made.cherry_struct.size()) << step;
    for (std::size_t k = 0; k < std::min(made.cherry_struct.size(), behavioural_cascade.cherry_struct.size()); ++k) {
        const auto& a = behavioural_cascade.cherry_struct[k];
        const auto& b = made.cherry_struct[k];
        EXPECT_EQ(a.source_type, b.source_type) << step;
        EXPECT_EQ(a.origin_address, b.origin_address) << step;
        EXPECT_EQ(a.parent_address, b.parent_address) << step;
        EXPECT_EQ(a.channel_x, b.channel_x) << step;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(a.data_limits[i], b.data_limits[i], 1e-5 * (1 + std::abs(b.data_limits[i]))) << step;
        }
    }
    screenshot("cascade_imported");

    // The board as the step found it: the plot let go of the cascade (all its
    // points again) and its k-means off, the cascade deleted from its menu.
    const bool clustering_was_on = p.clustering_on && !clustering_turned_on;
    if (engage(plot) && click_row("which_3d_dr_marked_events_ready", nullptr)) {
        EXPECT_TRUE(wait_until([&] { return !p.cascade_filter_on; }, "the plot let go", std::chrono::seconds(10))) << step;
    }
    if (!clustering_was_on && click_row("which_3d_kmeans_cluster_ready", nullptr)) {
        EXPECT_TRUE(wait_until([&] { return !p.clustering_on; }, "the k-means off", std::chrono::seconds(10))) << step;
    }
    bool deleted = false;
    if (engage(cascade)) {
        if (const ControlPlace* row = find_control_place("which_3d_delete_ready")) {
            const ViewRect r = control_place_rect(*row, box, &myViz[static_cast<std::size_t>(cascade)]);
            const QPoint on_delete = window_point(r.cx, r.cy);
            QTest::mouseMove(w, on_delete);
            if (wait_until([row] { return row->flag.get(); }, "\"Delete\" hovered", std::chrono::seconds(10))) {
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, on_delete);
                deleted = wait_until([&] { return myVizCreated == cascade; }, "the cascade deleted", std::chrono::seconds(10));
            }
        }
    }
    EXPECT_TRUE(deleted) << step << ": the cascade's \"Delete\" did not remove it";
    // The traces shown again for the steps after.
    click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
    wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    return true;
}

}  // namespace zark::test
