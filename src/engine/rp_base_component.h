#pragma once
#include "engine/rp_component.h"

// The common base of the report classes; it adds nothing of its own.
class TRPBaseComponent : public TRPComponent {
};
