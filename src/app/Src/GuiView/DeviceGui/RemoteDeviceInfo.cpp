#include "RemoteDeviceInfo.h"

RemoteDeviceInfo::RemoteDeviceInfo(QObject* parent) : QObject(parent) {}
RemoteDeviceInfo::~RemoteDeviceInfo() = default;
