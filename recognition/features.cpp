#include "recognition/features.h"
// TODO(recognition): implement.
