#!/usr/bin/python3
"""Independent model of the tanh perceptron's training steps.

usage: nn_reference.py CASE.json

CASE: {"topology": [n0, n1, ...], "weights": W, "samples": [[inputs, targets], ...]}
where W[l][i][j] is the weight from neuron i of layer l (its bias neuron last)
to neuron j of layer l + 1. Every layer's bias neuron outputs 1. For each
sample: the forward pass (tanh of the weighted sums), the output gradients
(t - o)(1 - o^2), the hidden gradients (sum of the weights to the next layer
times its gradients)(1 - a^2), then every weight changes by
eta * a * gradient + alpha * its previous change (eta 0.15, alpha 0.5).

Prints, one number per line with 17 significant digits: after each sample its
RMS error, then the outputs of the last forward pass, then every weight of W
in the same order as the input.
"""
import json
import math
import sys

ETA = 0.15
ALPHA = 0.5


def main():
    case = json.load(open(sys.argv[1]))
    top = case["topology"]
    w = case["weights"]
    dw = [[[0.0 for _ in row] for row in layer] for layer in w]
    out = []
    outputs = []
    for inputs, targets in case["samples"]:
        acts = [list(inputs) + [1.0]]
        for l in range(1, len(top)):
            prev = acts[-1]
            layer = [math.tanh(sum(prev[i] * w[l - 1][i][j] for i in range(len(prev)))) for j in range(top[l])]
            acts.append(layer + [1.0])
        o = acts[-1][:-1]
        outputs = o
        out.append(math.sqrt(sum((t - v) ** 2 for t, v in zip(targets, o)) / len(o)))
        grads = [None] * len(top)
        grads[-1] = [(targets[j] - o[j]) * (1 - o[j] * o[j]) for j in range(len(o))]
        for l in range(len(top) - 2, 0, -1):
            a = acts[l]
            grads[l] = [sum(w[l][i][j] * grads[l + 1][j] for j in range(top[l + 1])) * (1 - a[i] * a[i])
                        for i in range(len(a))]
        for l in range(len(top) - 1):
            for i in range(len(acts[l])):
                for j in range(top[l + 1]):
                    change = ETA * acts[l][i] * grads[l + 1][j] + ALPHA * dw[l][i][j]
                    dw[l][i][j] = change
                    w[l][i][j] += change
    values = out + outputs + [x for layer in w for row in layer for x in row]
    print("\n".join("%.17g" % v for v in values))


if __name__ == "__main__":
    main()
