/*
 * Holds the one factory that the logging subsystem installs. It lives in a function-local static,
 * so it is constructed before its first use; create returns null until one is set.
 */
#include "DataLogBackend.h"

namespace {
DataLogBackend::Factory &factory()
{
    static DataLogBackend::Factory f;
    return f;
}
}

DataLogBackend::~DataLogBackend() = default;

void DataLogBackend::setFactory(const Factory &f)
{
    factory() = f;
}

bool DataLogBackend::hasFactory()
{
    return bool(factory());
}

DataLogBackend *DataLogBackend::create(const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage)
{
    if (!factory())
        return nullptr;
    return factory()(projectDir, alarmAdmin, damage);
}
