// The Sound page: "Sonify" plays the chosen channel between the white lines as
// tones and writes its sample file; "Stop playback" ends the sound at once.
// The file is written and the sound played on the player's thread, so the
// window stays responsive however long the selection.
#pragma once

#include <functional>
#include <string_view>

namespace zark {

class ControlStore;
class SoundPlayer;
class UiPort;

// "Sonify" (`button33_Click`). `console` receives the program's console lines.
void button33_Click(ControlStore& c, UiPort& ui, SoundPlayer& player,
                    const std::function<void(std::string_view)>& console);
// "Stop playback".
void sound_stop_playback_button_Click(SoundPlayer& player);

inline constexpr std::string_view kSoundNotPlayedMessage = "The sound could not be played: ";

}  // namespace zark
