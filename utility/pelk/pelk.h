#pragma once
// Umbrella header of pelk_32: every family of the utility library.
#include "pelk/error.h"
#include "pelk/text.h"
#include "pelk/strings.h"
#include "pelk/ring.h"
#include "pelk/rings.h"
#include "pelk/numbers.h"
#include "pelk/civil_date.h"
#include "pelk/datetime.h"
#include "pelk/calendar.h"
#include "pelk/hours.h"
#include "pelk/files.h"
