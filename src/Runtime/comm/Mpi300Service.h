#pragma once

#include "S7LineService.h"

// S7-300 line on an MPI bus behind the remote box; protocol id 11, tunnel
// type 10. Every connection goes through the MPI link record first.
class Mpi300Service : public S7LineService
{
    Q_OBJECT
public:
    static constexpr int ProtocolId = 11;
    static constexpr int TunnelType = 10;

    explicit Mpi300Service(const CommConnection &first);
    ~Mpi300Service() override;

    static void registerDriver();

protected:
    bool mpiLinks() const override { return true; }
    int copyOut(CommVariable *var, char *buf, int length) override;
    int storeWrite(CommVariable *var, const char *data, int length) override;
    int firstInterval() const override { return 100; }
};
