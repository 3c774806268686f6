/*
 * Runs online training of a tanh network with one bias neuron per layer from a line-based text
 * format. run_nn reads the topology and builds a Netx. For each in:/out: line pair it feeds the
 * inputs forward and back-propagates when enough targets exist, recording the sample's RMS error.
 * Each Neuron owns its outgoing links, so the weights into a neuron sit in the previous layer at
 * index positionInLayer. Per-sample lines are emitted only after the loop, each with its error.
 */
#include "analyses/neural_net.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/binary_io.h"
#include "core/console_sink.h"

namespace zark::nn {

// ---- Neuron ----

Neuron::Neuron(unsigned numOutputs, unsigned myIndex, Random15& rng) : positionInLayer(myIndex) {
    outgoingLinks.reserve(numOutputs);
    // One link per neuron of the next layer, its bias neuron included; lastChange starts at 0.
    for (unsigned c = 0; c < numOutputs; ++c) outgoingLinks.push_back(Connection{randomWeight(rng), 0.0});
}

double Neuron::transferFunction(double x) { return std::tanh(x); }
// With x = tanh(s), 1 - x * x is the derivative at s, so callers pass the output, not the sum.
double Neuron::transferFunctionDerivative(double x) { return 1.0 - x * x; }

void Neuron::feedForward(const Layer& prevLayer) {
    double sum = 0.0;
    // Includes the previous layer's bias neuron, whose output of 1.0 makes its weight act as this
    // neuron's bias.
    for (const Neuron& n : prevLayer) sum += n.getOutputVal() * n.outgoingLinks[positionInLayer].linkWeight;
    outputValue = transferFunction(sum);
}

void Neuron::calcOutputGradients(double targetVal) {
    // Target 1 with output 0.5 gives 0.5 * 0.75 = 0.375.
    gradientValue = (targetVal - outputValue) * transferFunctionDerivative(outputValue);
}

double Neuron::sumDOW(const Layer& nextLayer) const {
    double sum = 0.0;
    // Stops before the next layer's bias neuron, which takes no input, so its gradient never flows
    // back.
    for (std::size_t n = 0; n + 1 < nextLayer.size(); ++n) sum += outgoingLinks[n].linkWeight * nextLayer[n].gradientValue;
    return sum;
}

void Neuron::calcHiddenGradients(const Layer& nextLayer) {
    gradientValue = sumDOW(nextLayer) * transferFunctionDerivative(outputValue);
}

void Neuron::updateInputWeights(Layer& prevLayer) const {
    for (Neuron& n : prevLayer) {
        Connection& link = n.outgoingLinks[positionInLayer];
        // Input 1, gradient 0.375 and no previous change give 0.15 * 0.375 = 0.05625; half of that
        // is carried into the next change.
        const double change = eta * n.getOutputVal() * gradientValue + alpha * link.lastChange;
        link.lastChange = change;
        link.linkWeight += change;
    }
}

// ---- Netx ----

Netx::Netx(const std::vector<unsigned>& topology, Random15& rng) {
    const std::size_t layers = topology.size();
    layerList.reserve(layers);
    for (std::size_t l = 0; l < layers; ++l) {
        layerList.emplace_back();
        const unsigned numOutputs = l + 1 == layers ? 0 : topology[l + 1];
        layerList.back().reserve(std::size_t(topology[l]) + 1);
        // Using <= makes topology[l] + 1 neurons, the last being the bias.
        for (unsigned n = 0; n <= topology[l]; ++n) {
            layerList.back().emplace_back(numOutputs, n, rng);
            console_out("Made a Neuron!");
        }
        // Nothing later writes the bias output, since every forward loop stops one neuron short.
        layerList.back().back().setOutputVal(1.0);
    }
}

void Netx::feedForward(const std::vector<double>& inputVals) {
    Layer& inputs = layerList.front();
    // Extra values are ignored; missing ones leave those inputs at their previous values.
    for (std::size_t i = 0; i < inputVals.size() && i + 1 < inputs.size(); ++i) inputs[i].setOutputVal(inputVals[i]);
    for (std::size_t l = 1; l < layerList.size(); ++l) {
        const Layer& prev = layerList[l - 1];
        for (std::size_t n = 0; n + 1 < layerList[l].size(); ++n) layerList[l][n].feedForward(prev);
    }
}

void Netx::backProp(const std::vector<double>& targetVals, std::vector<double>& avvals) {
    Layer& outputs = layerList.back();
    const std::size_t count = outputs.size() - 1;
    double sum = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        const double delta = targetVals[n] - outputs[n].getOutputVal();
        sum += delta * delta;
    }
    // Errors 0.3 and 0.4 give sqrt(0.25 / 2), about 0.354.
    rmsError = std::sqrt(sum / double(count));
    // A running mean weighted 100 to 1: from 0, an RMS of 0.5 gives 0.5 / 101, about 0.00495.
    averageError = (averageError * m_recentAverageSmoothingFactor + rmsError) / (m_recentAverageSmoothingFactor + 1.0);
    avvals.push_back(rmsError);

    for (std::size_t n = 0; n < count; ++n) outputs[n].calcOutputGradients(targetVals[n]);
    // All gradients are computed before any weight changes, so sumDOW sees the forward-pass
    // weights; with two layers this loop does not run.
    for (std::size_t l = layerList.size() - 2; l > 0; --l) {
        Layer& hidden = layerList[l];
        const Layer& next = layerList[l + 1];
        for (Neuron& n : hidden) n.calcHiddenGradients(next);
    }
    // Updates the weights into each non-bias neuron, working from the output layer down to layer
    // 1.
    for (std::size_t l = layerList.size() - 1; l > 0; --l) {
        Layer& layer = layerList[l];
        Layer& prev = layerList[l - 1];
        for (std::size_t n = 0; n + 1 < layer.size(); ++n) layer[n].updateInputWeights(prev);
    }
}

void Netx::getResults(std::vector<double>& resultVals) const {
    resultVals.clear();
    const Layer& outputs = layerList.back();
    for (std::size_t n = 0; n + 1 < outputs.size(); ++n) resultVals.push_back(outputs[n].getOutputVal());
}

// ---- TrainingData ----

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits off the next white-space separated word of `line`.
std::string_view next_word(std::string_view& line) {
    std::size_t a = 0;
    while (a < line.size() && is_space(line[a])) ++a;
    std::size_t b = a;
    while (b < line.size() && !is_space(line[b])) ++b;
    const std::string_view word = line.substr(a, b - a);
    // Consumes the word and the spaces before it; at the end of the line the word is empty.
    line.remove_prefix(b);
    return word;
}

// A whole word as a finite number; reading stops at the first word that is not one.
bool parse_number(std::string_view word, double& out) {
    if (word.empty()) return false;
    // from_chars rejects a leading '+', so it is removed here; "inf", "nan" and "1.5x" are still
    // refused.
    if (word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc{} && end == word.data() + word.size() && std::isfinite(out);
}

bool parse_count(std::string_view word, std::uint64_t& out) {
    if (word.empty()) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // No sign is accepted, so "-3" and "+3" both fail.
    return ec == std::errc{} && end == word.data() + word.size();
}

}  // namespace

TrainingData::TrainingData(const std::filesystem::path& filename) {
    FileBytes file = read_file(filename, kMaxTrainingFileBytes);
    if (!file) {
        // text_ stays empty, so isEof holds and getTopology fails with this message.
        error_ = "The training file could not be read: " + filename.string() + "\n" + file.error;
        return;
    }
    text_.assign(file.bytes.begin(), file.bytes.end());
}

TrainingData TrainingData::from_text(std::string text) {
    TrainingData data;
    data.text_ = std::move(text);
    return data;
}

std::string_view TrainingData::next_line() {
    if (pos_ >= text_.size()) return {};
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string::npos ? text_.size() : end;
    // A view into text_, valid while text_ is unchanged; a trailing '\r' is left for next_word to
    // skip.
    const std::string_view line(text_.data() + pos_, stop - pos_);
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    return line;
}

bool TrainingData::getTopology(std::vector<unsigned>& topology) {
    topology.clear();
    if (!error_.empty()) return false;
    std::string_view line = next_line();
    if (next_word(line) != "topology:") {
        error_ = "The training file does not begin with a \"topology:\" line.";
        return false;
    }
    std::uint64_t links = 0;
    std::uint64_t previous = 0;
    for (std::string_view word = next_word(line); !word.empty(); word = next_word(line)) {
        std::uint64_t n = 0;
        // Counting stops at the first word that is not a count: "topology: 2 4 x 1" yields 2 and
        // 4.
        if (!parse_count(word, n)) break;
        if (n == 0) {
            error_ = "The training file's topology names a layer without neurons.";
            topology.clear();
            return false;
        }
        // Checked before the product below, so (previous + 1) * n stays far inside 64 bits.
        if (n > kMaxNetworkLinks) {
            error_ = "The training file's topology is too large to build.";
            topology.clear();
            return false;
        }
        // The previous layer's bias adds one input: topology 2 4 1 gives 3 * 4 + 5 * 1 = 17 links.
        if (!topology.empty()) links += (previous + 1) * n;
        if (links > kMaxNetworkLinks) {
            error_ = "The training file's topology is too large to build.";
            topology.clear();
            return false;
        }
        topology.push_back(unsigned(n));
        previous = n;
    }
    if (topology.size() < 2) {
        error_ = "The training file's topology names fewer than two layers.";
        topology.clear();
        return false;
    }
    return true;
}

std::size_t TrainingData::read_values(std::string_view label, std::vector<double>& values) {
    values.clear();
    std::string_view line = next_line();
    // The line is consumed even when its label does not match, giving 0 values.
    if (next_word(line) == label) {
        double v = 0;
        for (std::string_view word = next_word(line); parse_number(word, v); word = next_word(line)) values.push_back(v);
    }
    return values.size();
}

void showVectorVals(std::string_view, const std::vector<double>&) {}

// ---- the training run ----

namespace {

void append_values(std::string& line, const std::vector<double>& values) {
    char buf[64];
    for (const double v : values) {
        std::snprintf(buf, sizeof buf, "%.6f", v);
        line += buf;
        line += ' ';
    }
    line += "/ ";
}

void emit(RunResult& run, std::string line) {
    console_out(line);
    run.lines.push_back(std::move(line));
}

}  // namespace

RunResult run_nn(const std::filesystem::path& filename, Random15& rng) {
    TrainingData trainData(filename);
    return run_nn(trainData, rng);
}

RunResult run_nn(TrainingData& trainData, Random15& rng) {
    RunResult run;
    std::vector<unsigned> topology;
    if (!trainData.getTopology(topology)) {
        run.error = trainData.error();
        console_out(run.error);
        return run;
    }
    run.net.emplace(topology, rng);
    Netx& myNet = *run.net;
    emit(run, "Start of action");

    std::vector<double> inputVals, targetVals, resultVals;
    std::vector<std::string> kept;
    while (!trainData.isEof()) {
        // Stops at the end of the file, or at a line whose count differs from the input layer,
        // including a line with another label.
        if (trainData.getNextInputs(inputVals) != topology.front()) break;
        std::string line = ": Inputs : ";
        append_values(line, inputVals);
        showVectorVals(": Inputs:", inputVals);
        myNet.feedForward(inputVals);
        myNet.getResults(resultVals);
        line += ": Outputs : ";
        append_values(line, resultVals);
        // Reads the next line as targets whether or not the sample is trained.
        trainData.getTargetOutputs(targetVals);
        // Back-propagation needs one target per output neuron: a shorter
        // target line is not trained on.
        if (targetVals.size() < topology.back()) {
            ++run.samples_skipped;
            continue;
        }
        line += ": Targets : ";
        append_values(line, targetVals);
        myNet.backProp(targetVals, run.avvals);
        ++run.samples_trained;
        // kept and avvals grow together in this branch, so entry k of each belongs to the same
        // sample.
        kept.push_back(std::move(line));
    }
    char buf[64];
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%g", run.avvals[k]);
        emit(run, " --> " + kept[k] + " Av --> " + buf);
    }
    emit(run, "End of action");
    run.ok = true;
    return run;
}

}  // namespace zark::nn
