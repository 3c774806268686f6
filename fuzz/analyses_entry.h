// The entry of the analyses fuzzer and of its corpus test: the same bytes as a
// neural-network training file and as a cytometry model file. Whatever they
// hold, the readers must hold together: a network is built only from a
// topology of at least two non-empty layers within the size limit, every
// trained sample has one error, a model file fills at most 31 samples with
// finite numbers and leaves the rest untouched, and the library's features
// and CSV hold no non-numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/cyto_models.h"
#include "analyses/neural_net.h"
#include "core/random15.h"
#include "format_entries.h"

namespace zark::fuzzing {

// Networks larger than this are checked for their topology only (building
// one costs memory in proportion to its links).
inline constexpr std::uint64_t kFuzzNetworkLinks = 4096;

inline RoundTrip run_training_file(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::string text(reinterpret_cast<const char*>(data.data()), data.size());
    nn::TrainingData probe = nn::TrainingData::from_text(text);
    std::vector<unsigned> topology;
    if (!probe.getTopology(topology)) {
        if (!topology.empty()) fail("a refused topology left layers");
        if (probe.error().empty()) fail("a refused topology gave no reason");
        return r;
    }
    r.accepted = true;
    if (topology.size() < 2) fail("a network of fewer than two layers was accepted");
    std::uint64_t links = 0;
    for (std::size_t l = 0; l < topology.size(); ++l) {
        if (topology[l] == 0) fail("an empty layer was accepted");
        if (l > 0) links += (std::uint64_t(topology[l - 1]) + 1) * topology[l];
    }
    if (links > nn::kMaxNetworkLinks) fail("a network beyond the link limit was accepted");
    if (links > kFuzzNetworkLinks) return r;

    nn::TrainingData train = nn::TrainingData::from_text(text);
    Random15 rng(1);
    const nn::RunResult run = nn::run_nn(train, rng);
    if (!run.ok || !run.net) return fail("an accepted topology built no network"), r;
    if (run.avvals.size() != run.samples_trained) fail("trained samples and errors differ in number");
    if (run.lines.size() != run.samples_trained + 2) fail("one console line per trained sample expected");
    for (std::size_t l = 0; l < topology.size(); ++l) {
        const nn::Layer& layer = run.net->layerList[l];
        if (layer.size() != std::size_t(topology[l]) + 1) fail("a layer without its bias neuron");
        if (layer.back().getOutputVal() != 1.0) fail("a bias neuron's output changed");
    }
    std::vector<double> results;
    run.net->getResults(results);
    if (results.size() != topology.back()) fail("results differ from the output layer");
    return r;
}

inline RoundTrip run_cyto_model_file(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::vector<double> model(cytometry::kSamples + 4, -7.0);
    const int n = cytometry::read_model_text(text, std::span<double>(model.data(), cytometry::kSamples));
    r.accepted = n > 0;
    if (n < 0 || n > cytometry::kSamples) fail("more samples than a model holds");
    for (int k = 0; k < cytometry::kSamples + 4; ++k) {
        if (k < n && !std::isfinite(model[std::size_t(k)])) fail("a sample that is not a finite number");
        if (k >= n && model[std::size_t(k)] != -7.0) fail("a sample after the last line was changed");
    }
    cytometry::CytoModels lib;
    for (int m = 0; m < cytometry::kModels; ++m) {
        auto s = lib.model(m);
        for (int k = 0; k < cytometry::kSamples; ++k) s[std::size_t(k)] = model[std::size_t(k)] / (1 + m % 5);
    }
    cytometry::compute_features(lib);
    for (const double f : lib.dip_peak_values)
        if (!std::isfinite(f)) fail("a feature that is not a finite number");
    const std::string csv = cytometry::model_csv(lib);
    if (csv.find("nan") != std::string::npos || csv.find("inf") != std::string::npos) fail("the CSV holds a non-number");
    return r;
}

// Both readers over the same bytes.
inline RoundTrip run_analyses(std::span<const std::uint8_t> data) {
    RoundTrip t = run_training_file(data);
    const RoundTrip c = run_cyto_model_file(data);
    t.accepted = t.accepted || c.accepted;
    if (t.same && !c.same) t.same = false, t.what = c.what;
    return t;
}

}  // namespace zark::fuzzing
