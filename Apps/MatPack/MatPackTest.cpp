#include "Apps/MatPack/MatPack.h"
