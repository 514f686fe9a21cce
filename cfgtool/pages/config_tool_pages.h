// Every page of the configuration tool as the main window gets it: the factories named by the
// page table's rows and the menu commands the state pages carry out.
#pragma once

#include "cfgtool/ui/page_factories.h"

const ConfigToolPageKit& ConfigToolPages();
