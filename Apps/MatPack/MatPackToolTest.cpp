#include "Apps/MatPack/MatPackTool.h"
