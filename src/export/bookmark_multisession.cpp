#include "export/bookmark_multisession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/binary_io.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Statistics keep ten significant digits: a standard deviation reads back
// to its sixth decimal.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

bool has_hr_maximum(const std::string& group) {
    return group == "Analogue" || group == "Battery Voltage" || group == "Light Level";
}

}  // namespace

std::optional<BmStatistics> bm_statistics(std::span<const double> values) {
    if (values.empty()) return std::nullopt;
    BmStatistics s;
    const auto n = static_cast<double>(values.size());
    s.max = s.min = values[0];
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (v > s.max) s.max = v, s.at_max = static_cast<std::int64_t>(i);
        if (v < s.min) s.min = v, s.at_min = static_cast<std::int64_t>(i);
        sum += v;
    }
    s.mean = sum / n;
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.variance = squares / n;
    s.sd = std::sqrt(s.variance);
    std::vector<double> sorted(values.begin(), values.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    s.median = *middle;
    return s;
}

std::vector<std::string> bm_statistics_headers(const std::string& group, const BmHeaderParameters& p) {
    std::vector<std::string> h;
    if (p.max) h.push_back(group + (has_hr_maximum(group) ? " / HR Max" : " Max"));
    if (p.min) h.push_back(group + " Min");
    if (p.mean) h.push_back(group + " Mean");
    if (p.median) h.push_back(group + " Median");
    if (p.sd) {
        h.push_back(group + " Std Dev");
        h.push_back(group + " Variance");
    }
    if (p.at_max) h.push_back(group + " Max at time date event");
    if (p.at_min) h.push_back(group + " Min at time date event");
    return h;
}

std::vector<std::string> bm_statistics_cells(const BmStatistics& s, const BmHeaderParameters& p,
                                             const std::function<std::string(std::int64_t)>& time_of) {
    std::vector<std::string> c;
    if (p.max) c.push_back(number(s.max));
    if (p.min) c.push_back(number(s.min));
    if (p.mean) c.push_back(number(s.mean));
    if (p.median) c.push_back(number(s.median));
    if (p.sd) {
        c.push_back(number(s.sd));
        c.push_back(number(s.variance));
    }
    if (p.at_max) c.push_back(time_of(s.at_max));
    if (p.at_min) c.push_back(time_of(s.at_min));
    return c;
}

std::vector<std::string> bm_header_file_columns(const BmHeaderLayout& l) {
    std::vector<std::string> c = {"Split no.",      "Bookmark number", "Category",          "Pointer",
                                  "Filename",       l.wildboar ? "Day#" : "Date (d/m/y)", "Time(hh:mm:ss)",
                                  "Decimal seconds", "Total Event start", "Event start",    "Number events",
                                  "Duration(s)"};
    if (!l.wildboar)
        for (const char* name : {"Start smoothed pressure", "Stop smoothed pressure", "Longitude", "Latitude", "Altitude",
                                 "Start smoothed heading", "Stop smoothed heading", "Start smoothed pitch",
                                 "Stop smoothed pitch", "Start smoothed roll", "Stop smoothed roll"})
            c.emplace_back(name);
    for (int v = 1; v <= 9; ++v)
        if (l.marked_events_present[static_cast<std::size_t>(v)]) {
            c.push_back("Marked Events " + std::to_string(v) + " total");
            c.push_back("Marked Events " + std::to_string(v) + " total VeDBA");
        }
    if (!l.integral_item.empty()) c.push_back("Integral of..." + l.integral_item);
    c.emplace_back(l.wildboar ? "Grd air press" : "Ground air press");
    for (const char* name : {"Altitude begin", "Altitude end", "Delta max/min altitude"}) c.emplace_back(name);
    if (l.range_column) c.emplace_back("Bookmark Range");
    for (const std::string& group : l.statistics_groups)
        for (std::string& h : bm_statistics_headers(group, l.parameters)) c.push_back(std::move(h));
    return c;
}

std::string bm_line(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) {
        line += f;
        line += '\t';
    }
    line += '\n';
    return line;
}

BmMultisessionFiles::BmMultisessionFiles() = default;
BmMultisessionFiles::~BmMultisessionFiles() = default;

bool BmMultisessionFiles::start(UiPort& ui, const ExportNaming& naming, bool summaries_only, bool stay_on_top,
                                const std::vector<std::string>& header_columns,
                                const std::vector<std::string>& master_columns) {
    header_.reset();
    master_.reset();
    counter_ = 0;
    header_path_ = export_path(naming, "_bookmark_multi_header_", ".txt");
    master_path_ = summaries_only ? std::filesystem::path{} : export_path(naming, "_bookmark_multi_master_", ".txt");
    if (!may_overwrite(ui, header_path_, overwrite_question(header_path_), stay_on_top)) return false;
    auto header = std::make_unique<AtomicFile>(header_path_);
    std::unique_ptr<AtomicFile> master;
    if (!summaries_only) master = std::make_unique<AtomicFile>(master_path_);
    bool ok = header->write(bm_line(header_columns));
    if (master) ok = master->write(bm_line(master_columns)) && ok;
    if (!ok) {
        ui.show_message(file_creation_error(!header->ok() ? header->error() : master->error()), "", MessageIcon::error);
        header->discard();
        if (master) master->discard();
        return false;
    }
    header_ = std::move(header);
    master_ = std::move(master);
    return true;
}

bool BmMultisessionFiles::append_header_row(const std::vector<std::string>& fields) {
    return header_ && header_->write(bm_line(fields));
}

bool BmMultisessionFiles::append_master_row(const std::vector<std::string>& fields) {
    if (!master_) return false;
    ++counter_;
    return master_->write(bm_line(fields));
}

bool BmMultisessionFiles::stop(UiPort& ui) {
    if (!header_) return false;
    bool ok = header_->commit();
    std::string why = ok ? std::string() : header_->error();
    if (master_ && !master_->commit()) {
        ok = false;
        if (why.empty()) why = master_->error();
    }
    header_.reset();
    master_.reset();
    if (!ok) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return false;
    }
    announce_files_created(ui);
    return true;
}

}  // namespace zark
