// The parameter dictionary's leaves, named by the rows of config_pages.def: the plain block copy
// and the blocks whose transfer form or length is their own.
#pragma once

#include "cfgtool/config_pages.h"

namespace param_leaves {

bool CopyBlock(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool DeviceTypeName(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool DeviceStatus(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool DeviceState(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool CommState(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool CmdArea(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool Recipients(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool SoeDi(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);
bool SoeAi(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);

}  // namespace param_leaves
