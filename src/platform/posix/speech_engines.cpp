/*
 * Turns text into 16-bit samples with espeak-ng behind a process-wide lock, and matches audio
 * against a grammar of phrases with pocketsphinx. PhraseDecoder owns one pocketsphinx decoder.
 * load builds it from the model folder and a grammar of the phrases joined as alternatives. decode
 * takes one buffer whole, while the streaming calls go begin, then feed and utterance_ended per
 * chunk, then finish_utterance, which restarts the utterance. MicrophoneRecognizer moves an ALSA
 * capture and a decoder onto its own thread, which reports each closed utterance to heard or
 * rejected until stop sets the flag and joins.
 */
#include "platform/posix/speech_engines.h"

#include <espeak-ng/speak_lib.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/posix/alsa_audio.h"

namespace zark {
namespace {

// The synthesizer is one per process and not reentrant.
std::mutex espeak_mutex;
// Zero until espeak_Initialize succeeds, then the sample rate it returned; it is both the rate and
// the "already started" flag, read and written only under espeak_mutex.
int espeak_rate = 0;

// Called by espeak with each synthesized chunk; user_data is the vector handed to espeak_Synth, so
// chunks append in order, and a null or empty chunk adds nothing. Returning 0 lets synthesis go
// on.
int collect_samples(short* wav, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    if (wav && count > 0 && out) out->insert(out->end(), wav, wav + count);
    return 0;
}

constexpr const char* kModelFolder = "/usr/share/pocketsphinx/model/en-us";

// The unsigned char cast keeps bytes above 127 from reaching tolower as negative values.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Phrases {"Go Left", "Stop"} give a grammar ending in "public <command> = go left | stop;". They
// are lowercased here so that phrase_of, which compares lowercased text, can map the hypothesis
// back.
std::string grammar_of(std::span<const std::string_view> phrases) {
    std::string g = "#JSGF V1.0;\ngrammar commands;\npublic <command> = ";
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (i) g += " | ";
        g += lower(phrases[i]);
    }
    return g + ";\n";
}

}  // namespace

// The synthesizer starts on the first call only; if it fails, espeak_rate stays at or below zero
// and the next call tries again.
bool espeak_synthesize(std::string_view text, std::vector<std::int16_t>& samples, unsigned& rate, std::string& error) {
    std::lock_guard lock(espeak_mutex);
    if (espeak_rate <= 0) {
        // Synchronous output sends samples to the callback instead of a device and makes
        // espeak_Synth return only once the text is done.
        espeak_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (espeak_rate <= 0) {
            error = "the speech synthesizer could not start";
            return false;
        }
        espeak_SetSynthCallback(collect_samples);
        espeak_SetVoiceByName("en-us");
    }
    // Cleared first so the result holds only this text's samples.
    samples.clear();
    const std::string s(text);
    // The size counts the terminating null, and &samples becomes the user_data that
    // collect_samples appends to.
    if (espeak_Synth(s.c_str(), s.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples) !=
        EE_OK) {
        error = "the speech synthesizer failed";
        return false;
    }
    espeak_Synchronize();
    rate = static_cast<unsigned>(espeak_rate);
    return true;
}

PhraseDecoder::~PhraseDecoder() {
    if (ps_) ps_free(ps_);
}

// Any earlier decoder is freed first, so every failure below leaves ps_ null and decode and the
// streaming calls then return nothing.
bool PhraseDecoder::load(std::span<const std::string_view> phrases, std::span<const SpokenWord> extra_words,
                         std::string& error) {
    if (ps_) ps_free(ps_);
    ps_ = nullptr;
    const std::string hmm = std::string(kModelFolder) + "/en-us";
    const std::string dict = std::string(kModelFolder) + "/cmudict-en-us.dict";
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-logfn",
                                   "/dev/null", nullptr);
    if (!config) {
        error = "the speech model could not be read";
        return false;
    }
    ps_ = ps_init(config);
    cmd_ln_free_r(config);
    if (!ps_) {
        error = "the speech model could not be read";
        return false;
    }
    // A word the dictionary already knows keeps its own pronunciation; ps_lookup_word returns an
    // allocated copy that must go back through ckd_free.
    for (const SpokenWord& w : extra_words) {
        const std::string word(w.word), phones(w.phones);
        char* known = ps_lookup_word(ps_, word.c_str());
        if (known) {
            ckd_free(known);
            continue;
        }
        ps_add_word(ps_, word.c_str(), phones.c_str(), TRUE);
    }
    // The grammar is registered under the search name "commands" and made the active search; if
    // either step fails, the decoder is dropped.
    if (ps_set_jsgf_string(ps_, "commands", grammar_of(phrases).c_str()) < 0 ||
        ps_set_search(ps_, "commands") < 0) {
        error = "the speech grammar could not be loaded";
        ps_free(ps_);
        ps_ = nullptr;
        return false;
    }
    // Kept with its original case, so a match returns the phrase as written.
    phrases_.assign(phrases.begin(), phrases.end());
    return true;
}

// Matches without regard to case and must equal a whole phrase. A null or empty hypothesis
// (nothing recognized) gives nothing, and the first of two phrases that differ only in case wins.
std::optional<std::string> PhraseDecoder::phrase_of(const char* hypothesis) const {
    if (!hypothesis || !*hypothesis) return std::nullopt;
    const std::string heard = lower(hypothesis);
    for (const std::string& p : phrases_)
        if (lower(p) == heard) return p;
    return std::nullopt;
}

// The final TRUE marks the buffer as one full utterance.
std::optional<std::string> PhraseDecoder::decode(std::span<const std::int16_t> samples) {
    if (!ps_) return std::nullopt;
    ps_start_utt(ps_);
    ps_process_raw(ps_, samples.data(), samples.size(), FALSE, TRUE);
    ps_end_utt(ps_);
    std::int32_t score = 0;
    return phrase_of(ps_get_hyp(ps_, &score));
}

// Resets in_speech_ so that a pause counts only after speech has been heard in this utterance.
void PhraseDecoder::begin() {
    if (!ps_) return;
    ps_start_utt(ps_);
    in_speech_ = false;
}

void PhraseDecoder::feed(std::span<const std::int16_t> samples) {
    if (ps_) ps_process_raw(ps_, samples.data(), samples.size(), FALSE, FALSE);
}

// Fires on the falling edge only: for speech states false, true, true, false over four calls, only
// the fourth returns true.
bool PhraseDecoder::utterance_ended() {
    if (!ps_) return false;
    const bool speaking = ps_get_in_speech(ps_) != 0;
    const bool ended = in_speech_ && !speaking;
    in_speech_ = speaking;
    return ended;
}

// Starts the next utterance at once, so streaming goes on without losing later samples.
std::optional<std::string> PhraseDecoder::finish_utterance() {
    if (!ps_) return std::nullopt;
    ps_end_utt(ps_);
    std::int32_t score = 0;
    auto heard = phrase_of(ps_get_hyp(ps_, &score));
    begin();
    return heard;
}

// Stops any running thread first, so at most one runs. The microphone and decoder are set up on
// the caller's thread, so an error returns here with nothing running; on success both move into
// the thread and are freed when it exits.
bool MicrophoneRecognizer::start(std::span<const std::string_view> phrases, std::span<const SpokenWord> extra_words,
                                 std::function<void(std::string)> heard, std::function<void()> rejected,
                                 std::string& error) {
    stop();
    auto mic = std::make_unique<AlsaCapture>();
    if (!mic->open(error)) return false;
    auto decoder = std::make_unique<PhraseDecoder>();
    if (!decoder->load(phrases, extra_words, error)) return false;
    stop_ = false;
    thread_ = std::thread([this, mic = std::move(mic), decoder = std::move(decoder), heard = std::move(heard),
                           rejected = std::move(rejected)] {
        // At 16 kHz, 1600 samples are a tenth of a second per read.
        std::vector<std::int16_t> buffer(1600);
        decoder->begin();
        while (!stop_.load()) {
            const long n = mic->read(buffer);
            // A failed read ends the thread without a callback; an empty read just tries again.
            if (n < 0) break;
            if (n == 0) continue;
            decoder->feed({buffer.data(), static_cast<std::size_t>(n)});
            if (!decoder->utterance_ended()) continue;
            if (auto phrase = decoder->finish_utterance())
                heard(*phrase);
            else
                rejected();
        }
    });
    return true;
}

// The thread sees the flag only after its current read returns, so join waits at most for that
// read.
void MicrophoneRecognizer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

}  // namespace zark
