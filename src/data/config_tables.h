#pragma once
// All configuration tables.

#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
