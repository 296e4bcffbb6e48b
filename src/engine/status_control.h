#pragma once
#include <string>

#include "engine/rp_component.h"

// A control that shows a report's status text. Nothing in the program
// assigns one; the interface lets a caller wire one in.
class TStatusControl : public TRPComponent {
public:
    virtual void SetText(const std::string& text) = 0;
};
