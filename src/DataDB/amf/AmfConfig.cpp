#include "DataDB/amf/AmfConfig.h"

void AmfConfig::setHost(const std::string& host, bool useHttps) {
    AMF_PATH = (useHttps ? "https://" : "http://") + host + GATEWAY_PATH;
}
