/*
 * Hands out one function-local static player, built on the first call and shared by later callers.
 */
#include "Game/Seams/Audio.h"

Cinema::IPlayer* CinemaPlayerGet() {
    static CSeamCinemaPlayer s_cinemaPlayer;
    return &s_cinemaPlayer;
}
