#pragma once

#include "S7LineService.h"

// S7-200 line (PPI, or MPI when the connection says so) behind the remote
// box; protocol id 2, tunnel type 1.
class PpiMpiService : public S7LineService
{
    Q_OBJECT
public:
    static constexpr int ProtocolId = 2;
    static constexpr int TunnelType = 1;

    explicit PpiMpiService(const CommConnection &first);
    ~PpiMpiService() override;

    // Makes the registry build this service for protocol id 2.
    static void registerDriver();

protected:
    int copyOut(CommVariable *var, char *buf, int length) override;
    int storeWrite(CommVariable *var, const char *data, int length) override;
    int firstInterval() const override { return 1000; }
    void logRun() override;
};
