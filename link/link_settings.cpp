// Defaults of the link settings record.
#include "link/link_settings.h"

const char* const kDefaultControllerIp = "192.168.1.100";
const int32_t kLinkBaudRates[8] = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
