#include "Game/Seams/Audio.h"

Audio::IEngine* AudioEngineGet() {
    static CSeamAudioEngine s_audioEngine;
    return &s_audioEngine;
}

Cinema::IPlayer* CinemaPlayerGet() {
    static CSeamCinemaPlayer s_cinemaPlayer;
    return &s_cinemaPlayer;
}
