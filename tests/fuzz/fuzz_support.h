// What every fuzz target shares: wxWidgets started once, a prompt that shows nothing, a settings
// home of its own, and a scratch file that holds the input for readers that take a path.
#pragma once

#include "base/user_prompt.h"

#include <wx/init.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace rsfuzz {

// Starts wxWidgets, installs the quiet prompt and points XDG_CONFIG_HOME at a scratch folder.
// Called by every target on its first input.
void Setup();

// A folder of this process for scratch files.
const wxString& ScratchFolder();

// Writes the input to the scratch file name (in the scratch folder) and gives its path.
wxString WriteInput(const char* name, const uint8_t* data, size_t size);

}  // namespace rsfuzz
