#include "Engine/Audio/AuBank.h"
