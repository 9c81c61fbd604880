#include "InitManagment.h"

InitManagment::InitManagment(QObject* parent) : QObject(parent) {}
