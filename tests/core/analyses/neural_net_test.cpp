/*
 * Checks the Netx feed-forward network and the reading of its training files. It tests the layer
 * and bias layout a topology builds, and one forward pass and two back-propagation steps against
 * hand arithmetic. It runs three training steps against an external Python model, and it tests the
 * TrainingData line reader. It also tests run_nn, which reads a training file, builds the network
 * and trains it sample by sample. Training always calls feedForward and then backProp on the same
 * sample, and backProp appends that sample's error to the list it is given.
 */
#include "analyses/neural_net.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/random15.h"

namespace zark::nn {
namespace {

class NeuralNetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the test's name with the process id, so neither different tests
        // nor concurrent test processes share a folder. TearDown removes the folder with
        // everything written into it.
        dir_ = std::filesystem::temp_directory_path() /
               ("zark_nn_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes the text under kTrainingFileName in the fixture's folder and returns that path, ready
    // for run_nn.
    std::filesystem::path write(const std::string& text) {
        const auto p = dir_ / kTrainingFileName;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::filesystem::path dir_;
};

// Gives every link the same weight. This makes all hidden neurons of a layer identical, so the
// hand computations below need only one number per kind of link.
void set_all_weights(Netx& net, double w) {
    for (Layer& layer : net.layerList)
        for (Neuron& n : layer)
            for (Connection& c : n.outgoingLinks) c.linkWeight = w;
}

// A {2, 4, 1} topology adds one bias neuron to each layer, giving sizes 3, 5 and 2. Links run from
// every neuron, bias included, to each non-bias neuron of the next layer: 4 from each input-layer
// neuron, 1 from each hidden one and none from the output layer.
TEST(NeuralNet, TopologyGivesEachLayerABiasNeuronAndLinksToTheNextLayer) {
    Random15 rng(1);
    Netx net({2, 4, 1}, rng);
    ASSERT_EQ(net.layerList.size(), 3u);
    EXPECT_EQ(net.layerList[0].size(), 3u);
    EXPECT_EQ(net.layerList[1].size(), 5u);
    EXPECT_EQ(net.layerList[2].size(), 2u);
    for (const Neuron& n : net.layerList[0]) EXPECT_EQ(n.outgoingLinks.size(), 4u);
    for (const Neuron& n : net.layerList[1]) EXPECT_EQ(n.outgoingLinks.size(), 1u);
    for (const Neuron& n : net.layerList[2]) EXPECT_TRUE(n.outgoingLinks.empty());
    for (const Layer& layer : net.layerList) {
        // The bias is the last neuron of every layer and outputs 1.
        EXPECT_EQ(layer.back().getOutputVal(), 1.0);
        for (std::size_t k = 0; k < layer.size(); ++k) EXPECT_EQ(layer[k].positionInLayer, k);
    }
    // Weights are the generator's values / 32767, in [0, 1].
    Random15 same(1);
    // The first link of the first input neuron takes the generator's first value, so weights are
    // drawn from the generator starting at that link.
    EXPECT_EQ(net.layerList[0][0].outgoingLinks[0].linkWeight, same.next() / 32767.0);
    EXPECT_EQ(Neuron::eta, 0.15);
    EXPECT_EQ(Neuron::alpha, 0.5);
    EXPECT_EQ(Netx::m_recentAverageSmoothingFactor, 100.0);
}

TEST(NeuralNet, ForwardPassWithEqualWeightsMatchesTheHandValues) {
    Random15 rng(1);
    Netx net({2, 4, 1}, rng);
    set_all_weights(net, 0.5);
    net.feedForward({1.0, 0.0});
    // Each hidden neuron sums 0.5 x 1 + 0.5 x 0 + 0.5 x bias 1 = 1, giving tanh(1) = 0.7615942.
    // The output sums 0.5 x 4 x tanh(1) + 0.5 x 1 = 2.0232, giving 0.9656298.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(net.layerList[1][k].getOutputVal(), 0.7615942, 5e-8);
    std::vector<double> out;
    net.getResults(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], 0.9656298, 5e-8);
    EXPECT_EQ(out[0], std::tanh(0.5 * (4 * std::tanh(1.0) + 1)));
}

// Two back-propagation steps (the second uses the first's changes as momentum)
// against the same arithmetic written out for this symmetric network.
TEST(NeuralNet, BackPropagationStepsMatchAHandComputation) {
    Random15 rng(1);
    Netx net({2, 4, 1}, rng);
    set_all_weights(net, 0.5);
    const double eta = 0.15, alpha = 0.5, x0 = 1.0, x1 = 0.0, t = 0.0;

    // Hand reference: every input-to-hidden weight is equal per input, every
    // hidden-to-output weight is equal, so one number per kind of link.
    double w_in[3] = {0.5, 0.5, 0.5};   // from x0, x1, bias to each hidden neuron
    double d_in[3] = {0, 0, 0};
    double w_hid = 0.5, w_hb = 0.5;     // from each hidden neuron, from the hidden bias
    double d_hid = 0, d_hb = 0;
    double avg = 0;
    std::vector<double> avvals;
    for (int step = 0; step < 2; ++step) {
        const double h = std::tanh(x0 * w_in[0] + x1 * w_in[1] + w_in[2]);
        const double o = std::tanh(4 * h * w_hid + w_hb);
        // With a single output, the RMS error is just the absolute error.
        const double rms = std::sqrt((t - o) * (t - o) / 1.0);
        // Running average with smoothing factor 100: the old average counts 100 times against the
        // new error's once.
        avg = (avg * 100 + rms) / 101;
        // Output gradient: the error times the tanh derivative 1 - o^2.
        const double g_o = (t - o) * (1 - o * o);
        // The hidden gradient uses w_hid from before this step's update. All gradients must
        // therefore come before any weight change, because updating first would alter g_h.
        const double g_h = w_hid * g_o * (1 - h * h);
        // Each change is eta x the sending output x the receiving gradient, plus alpha x the
        // previous change. On the first step the previous change is 0.
        d_hid = eta * h * g_o + alpha * d_hid;
        d_hb = eta * 1.0 * g_o + alpha * d_hb;
        w_hid += d_hid;
        w_hb += d_hb;
        const double xs[3] = {x0, x1, 1.0};
        for (int i = 0; i < 3; ++i) {
            d_in[i] = eta * xs[i] * g_h + alpha * d_in[i];
            w_in[i] += d_in[i];
        }

        // The network then takes the same step and must agree with the hand values to within
        // 1e-12.
        net.feedForward({x0, x1});
        net.backProp({t}, avvals);
        ASSERT_EQ(avvals.size(), std::size_t(step + 1));
        EXPECT_NEAR(avvals.back(), rms, 1e-12);
        EXPECT_NEAR(net.rmsError, rms, 1e-12);
        EXPECT_NEAR(net.getRecentAverageError(), avg, 1e-12);
        EXPECT_NEAR(net.layerList[2][0].gradientValue, g_o, 1e-12);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(net.layerList[1][k].gradientValue, g_h, 1e-12);
            EXPECT_NEAR(net.layerList[1][k].outgoingLinks[0].linkWeight, w_hid, 1e-12);
            EXPECT_NEAR(net.layerList[1][k].outgoingLinks[0].lastChange, d_hid, 1e-12);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(net.layerList[0][i].outgoingLinks[k].linkWeight, w_in[i], 1e-12) << "step " << step;
                EXPECT_NEAR(net.layerList[0][i].outgoingLinks[k].lastChange, d_in[i], 1e-12);
            }
        }
        EXPECT_NEAR(net.layerList[1][4].outgoingLinks[0].linkWeight, w_hb, 1e-12);
        // The hidden bias neuron's gradient is computed (its output 1 makes it 0)
        // and its output stays 1.
        EXPECT_EQ(net.layerList[1][4].gradientValue, 0.0);
        EXPECT_EQ(net.layerList[1][4].getOutputVal(), 1.0);
        EXPECT_EQ(net.layerList[0][2].getOutputVal(), 1.0);
    }
}

// Three samples through a 3-4-3-2 network with unequal weights, against the
// independent model in tests/reference/nn_reference.py.
TEST_F(NeuralNetFiles, TrainingStepsMatchTheReferenceModel) {
    // Inputs 3, hidden layers 4 and 3, outputs 2. With biases, the layers hold 4, 5, 4 and 3
    // neurons.
    const std::vector<unsigned> topology{3, 4, 3, 2};
    Random15 rng(77);
    Netx net(topology, rng);
    // Signed weights, so that hidden sums and gradients take both signs.
    for (Layer& layer : net.layerList)
        for (Neuron& n : layer)
            for (Connection& c : n.outgoingLinks) c.linkWeight = c.linkWeight * 2.0 - 1.0;
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> samples = {
        {{0.5, -1.0, 0.25}, {0.8, -0.3}}, {{-0.75, 0.1, 1.0}, {-0.5, 0.9}}, {{1.0, 1.0, -0.5}, {0.0, 0.25}}};
    char buf[40];
    // %.17g prints enough digits for each double to read back exactly, so the model starts from
    // the same weights bit for bit.
    auto num = [&buf](double v) {
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    // The case file holds the topology, then the weights nested by layer, neuron and outgoing link
    // in the network's own order, then the samples as [inputs, targets] pairs.
    std::string json = "{\"topology\": [3, 4, 3, 2], \"weights\": [";
    for (std::size_t l = 0; l + 1 < net.layerList.size(); ++l) {
        json += l ? ", [" : "[";
        for (std::size_t i = 0; i < net.layerList[l].size(); ++i) {
            json += i ? ", [" : "[";
            const auto& links = net.layerList[l][i].outgoingLinks;
            for (std::size_t j = 0; j < links.size(); ++j) json += (j ? ", " : "") + num(links[j].linkWeight);
            json += "]";
        }
        json += "]";
    }
    json += "], \"samples\": [";
    for (std::size_t k = 0; k < samples.size(); ++k) {
        json += k ? ", [[" : "[[";
        for (std::size_t i = 0; i < samples[k].first.size(); ++i) json += (i ? ", " : "") + num(samples[k].first[i]);
        json += "], [";
        for (std::size_t i = 0; i < samples[k].second.size(); ++i) json += (i ? ", " : "") + num(samples[k].second[i]);
        json += "]]";
    }
    json += "]}";
    const auto case_file = dir_ / "case.json";
    std::ofstream(case_file) << json;

    std::vector<double> errors, results;
    for (const auto& [in, target] : samples) {
        net.feedForward(in);
        net.backProp(target, errors);
    }
    net.getResults(results);

    // The script path is built from ZARK_SOURCE_DIR and the case path is quoted. The script must
    // print one number per line and exit with status 0.
    const std::string command =
        std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/nn_reference.py '" + case_file.string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<double> reference;
    char line[128];
    while (std::fgets(line, sizeof line, p)) reference.push_back(std::strtod(line, nullptr));
    ASSERT_EQ(::pclose(p), 0);

    // Values are compared in this order: the three per-sample errors, the two outputs getResults
    // gives after training, then every weight layer by layer.
    std::vector<double> mine = errors;
    mine.insert(mine.end(), results.begin(), results.end());
    for (std::size_t l = 0; l + 1 < net.layerList.size(); ++l)
        for (const Neuron& n : net.layerList[l])
            for (const Connection& c : n.outgoingLinks) mine.push_back(c.linkWeight);
    ASSERT_EQ(mine.size(), reference.size());
    // 3 + 2 values, plus links of 4 x 4 + 5 x 3 + 4 x 2 = 39 weights, make 44 in all.
    ASSERT_EQ(mine.size(), 3u + 2u + (4 * 4 + 5 * 3 + 4 * 2));
    for (std::size_t k = 0; k < mine.size(); ++k) EXPECT_NEAR(mine[k], reference[k], 1e-12) << "value " << k;
}

TEST(TrainingDataReader, TopologyLinesAreAcceptedOrRefused) {
    // Each case gives the text, whether its topology is accepted, the layers expected and a piece
    // the error text must contain.
    struct Case {
        const char* text;
        bool ok;
        std::vector<unsigned> topology;
        const char* error_part;
    } cases[] = {
        {"topology: 2 4 1\n", true, {2, 4, 1}, ""},
        {"topology:\t3  2\r\n", true, {3, 2}, ""},
        {"topology: 2 4 1 x 7\n", true, {2, 4, 1}, ""},
        {"", false, {}, "\"topology:\""},
        {"in: 1 0\nout: 1\n", false, {}, "\"topology:\""},
        {"topology 2 4 1\n", false, {}, "\"topology:\""},
        {"topology: 2\n", false, {}, "fewer than two layers"},
        {"topology:\n", false, {}, "fewer than two layers"},
        {"topology: 2 0 1\n", false, {}, "without neurons"},
        {"topology: -2 4\n", false, {}, "fewer than two layers"},
        {"topology: 100000 100000 1\n", false, {}, "too large"},
        {"topology: 99999999999999999999 1\n", false, {}, "fewer than two layers"},
    };
    // Reading stops at the first item that is not an unsigned number, such as 'x', '-2' or a
    // 20-digit value too large to read. So '2 4 1 x 7' keeps 2 4 1, while the '-2' and 20-digit
    // cases end with fewer than two layers. A label without its colon, a zero-neuron layer and
    // sizes that are too large are refused.
    for (const Case& c : cases) {
        TrainingData data = TrainingData::from_text(c.text);
        // Starts as {9} so the check shows that an accepted read replaces the vector and a refused
        // read leaves it empty.
        std::vector<unsigned> topology{9};
        EXPECT_EQ(data.getTopology(topology), c.ok) << c.text;
        EXPECT_EQ(topology, c.topology) << c.text;
        EXPECT_NE(data.error().find(c.error_part), std::string::npos) << c.text << " -> " << data.error();
    }
}

TEST(TrainingDataReader, ValueLinesNeedTheirLabelAndStopAtTheFirstNonNumber) {
    // In turn the lines are: two inputs; one target; an out: line read when inputs are asked for;
    // 1 before 'zz'; an empty in:; 1e400, which overflows a double and so reads as no number; and
    // a final line without a line end.
    TrainingData data = TrainingData::from_text(
        "topology: 2 1\nin: 1 -0.5\nout: 0.25\nout: 1\nin: 1 zz 3\nin:\nin: 1e400 2\nin: 3 4");
    std::vector<unsigned> topology;
    ASSERT_TRUE(data.getTopology(topology));
    std::vector<double> v{7};
    EXPECT_EQ(data.getNextInputs(v), 2u);
    EXPECT_EQ(v, (std::vector<double>{1, -0.5}));
    EXPECT_EQ(data.getTargetOutputs(v), 1u);
    EXPECT_EQ(v, (std::vector<double>{0.25}));
    EXPECT_EQ(data.getNextInputs(v), 0u) << "an out: line is not inputs";
    EXPECT_TRUE(v.empty());
    // The refused out: line was still consumed, since this call already reads the following in:
    // line.
    EXPECT_EQ(data.getNextInputs(v), 1u);
    EXPECT_EQ(data.getNextInputs(v), 0u);
    EXPECT_EQ(data.getNextInputs(v), 0u) << "a value beyond double range is not a number";
    EXPECT_FALSE(data.isEof());
    EXPECT_EQ(data.getNextInputs(v), 2u) << "the last line needs no line end";
    EXPECT_TRUE(data.isEof());
    EXPECT_EQ(data.getNextInputs(v), 0u);
}

// run_nn fails and builds no network for a path that does not exist, for a folder, and for a file
// without a topology line.
TEST_F(NeuralNetFiles, RunRefusesAFileItCannotBuildANetworkFrom) {
    Random15 rng(1);
    const RunResult missing = run_nn(dir_ / "absent.txt", rng);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("could not be read"), std::string::npos);
    EXPECT_FALSE(missing.net.has_value());
    const RunResult folder = run_nn(dir_, rng);
    EXPECT_FALSE(folder.ok);
    const RunResult no_topology = run_nn(write("in: 1 0\nout: 1\n"), rng);
    EXPECT_FALSE(no_topology.ok);
    EXPECT_FALSE(no_topology.net.has_value());
}

TEST_F(NeuralNetFiles, RunEndsAtAShortInputLineAndSkipsShortTargets) {
    Random15 rng(1);
    // Sample 1 trains. Sample 2 has a single target, fewer than the two outputs, so it is skipped.
    // Sample 3 trains. Sample 4 has one input for two input neurons and ends the run, so sample 5
    // is never read. That leaves two trained samples, two errors and four lines: start, one per
    // trained sample, and end.
    const RunResult run = run_nn(write("topology: 2 3 2\n"
                                       "in: 1 0\nout: 1 0\n"
                                       "in: 0 1\nout: 1\n"      // short target: not trained
                                       "in: 1 1\nout: 0 0\n"
                                       "in: 1\nout: 1 1\n"      // short input: the run ends
                                       "in: 0 0\nout: 0 0\n"),
                                 rng);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.samples_trained, 2u);
    EXPECT_EQ(run.samples_skipped, 1u);
    ASSERT_EQ(run.avvals.size(), 2u);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines.front(), "Start of action");
    EXPECT_EQ(run.lines.back(), "End of action");
    // Inputs, outputs and targets print with six decimals.
    EXPECT_EQ(run.lines[1].rfind(" --> : Inputs : 1.000000 0.000000 / : Outputs : ", 0), 0u) << run.lines[1];
    EXPECT_NE(run.lines[1].find("/ : Targets : 1.000000 0.000000 /  Av --> "), std::string::npos) << run.lines[1];
    EXPECT_NE(run.lines[2].find(": Inputs : 1.000000 1.000000 / "), std::string::npos) << run.lines[2];
}

TEST_F(NeuralNetFiles, XorTrainingConverges) {
    // 2000 XOR samples are drawn from the low bit of a separately seeded generator, while the
    // network draws its weights from another seed.
    Random15 data_rng(2026);
    std::string text = "topology: 2 4 1\n";
    for (int k = 0; k < 2000; ++k) {
        const int a = data_rng.next() & 1, b = data_rng.next() & 1;
        text += "in: " + std::to_string(a) + ".0 " + std::to_string(b) + ".0\nout: " + std::to_string(a ^ b) + ".0\n";
    }
    Random15 rng(1);
    RunResult run = run_nn(write(text), rng);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.samples_trained, 2000u);
    // After training, the recent average error must be under 0.1, and each of the four inputs must
    // land on the correct side of 0.5.
    EXPECT_LT(run.net->getRecentAverageError(), 0.1);
    std::vector<double> out;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            run.net->feedForward({double(a), double(b)});
            run.net->getResults(out);
            if (a ^ b)
                EXPECT_GT(out[0], 0.5) << a << b;
            else
                EXPECT_LT(out[0], 0.5) << a << b;
        }
}

}  // namespace
}  // namespace zark::nn
