// A small multilayer perceptron trained online from a text file: fully
// connected layers of tanh neurons, each layer with one extra bias neuron
// (output fixed at 1.0), back-propagation with momentum and an error measure
// smoothed over the recent samples. It stands by itself; `run_nn` is its
// training run, writing one summary line per sample to the console.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/random15.h"

namespace zark::nn {

struct Connection {
    double linkWeight = 0;
    double lastChange = 0;  // the change made by the previous update (momentum)
};

class Neuron;
using Layer = std::vector<Neuron>;

class Neuron {
public:
    static constexpr double eta = 0.15;   // learning rate
    static constexpr double alpha = 0.5;  // momentum

    // `numOutputs` links, each with a weight from 0 to 1 drawn from `rng`.
    Neuron(unsigned numOutputs, unsigned myIndex, Random15& rng);

    void setOutputVal(double v) { outputValue = v; }
    double getOutputVal() const { return outputValue; }
    void feedForward(const Layer& prevLayer);
    void calcOutputGradients(double targetVal);
    void calcHiddenGradients(const Layer& nextLayer);
    void updateInputWeights(Layer& prevLayer) const;
    double sumDOW(const Layer& nextLayer) const;

    static double transferFunction(double x);
    // The derivative of tanh expressed through its output x.
    static double transferFunctionDerivative(double x);
    static double randomWeight(Random15& rng) { return rng.next() / 32767.0; }

    double outputValue = 0;
    std::vector<Connection> outgoingLinks;
    std::uint32_t positionInLayer = 0;
    double gradientValue = 0;
};

class Netx {
public:
    static constexpr double m_recentAverageSmoothingFactor = 100.0;

    // `topology` holds at least two layer sizes (checked by the caller:
    // see parse_topology). Writes "Made a Neuron!" for each neuron made.
    Netx(const std::vector<unsigned>& topology, Random15& rng);

    // `inputVals` holds one value per input neuron.
    void feedForward(const std::vector<double>& inputVals);
    // `targetVals` holds at least one value per output neuron; the sample's
    // error is appended to `avvals`.
    void backProp(const std::vector<double>& targetVals, std::vector<double>& avvals);
    void getResults(std::vector<double>& resultVals) const;
    double getRecentAverageError() const { return averageError; }

    std::vector<Layer> layerList;
    double rmsError = 0;
    double averageError = 0;
};

// The training file: a "topology:" line, then "in:" and "out:" lines in turn.
// The whole file is read at construction through the regular-file reader;
// error() tells why it could not be (empty when it was).
class TrainingData {
public:
    explicit TrainingData(const std::filesystem::path& filename);
    // From text already in memory (the same parsing as a file).
    static TrainingData from_text(std::string text);

    const std::string& error() const { return error_; }
    bool isEof() const { return pos_ >= text_.size(); }
    // The first line's layer sizes; false (and error() says why) when the
    // line does not begin with "topology:", names fewer than two layers, an
    // empty layer or a network too large to build.
    bool getTopology(std::vector<unsigned>& topology);
    std::size_t getNextInputs(std::vector<double>& inputVals) { return read_values("in:", inputVals); }
    std::size_t getTargetOutputs(std::vector<double>& targetOutputVals) {
        return read_values("out:", targetOutputVals);
    }

private:
    TrainingData() = default;
    std::string_view next_line();
    std::size_t read_values(std::string_view label, std::vector<double>& values);

    std::string text_;
    std::size_t pos_ = 0;
    std::string error_;
};

// The largest network a training file may ask for (links in all), and the
// largest training file read.
inline constexpr std::uint64_t kMaxNetworkLinks = 10'000'000;
inline constexpr std::uint64_t kMaxTrainingFileBytes = 256ull << 20;

// Prints nothing (kept as the run's hook for showing a list of values).
void showVectorVals(std::string_view label, const std::vector<double>& values);

struct RunResult {
    bool ok = false;
    std::string error;                // why no network was built
    std::vector<std::string> lines;   // the console lines, in order
    std::vector<double> avvals;       // the error of every trained sample
    std::size_t samples_trained = 0;
    std::size_t samples_skipped = 0;  // target line shorter than the output layer
    std::optional<Netx> net;          // the trained network
};

// The training run over `filename` (the program's run uses
// "trainingData.txt" in the current folder); its lines also go to the console.
RunResult run_nn(const std::filesystem::path& filename, Random15& rng);
// The same run over training data already opened.
RunResult run_nn(TrainingData& trainData, Random15& rng);
inline constexpr const char* kTrainingFileName = "trainingData.txt";

}  // namespace zark::nn
