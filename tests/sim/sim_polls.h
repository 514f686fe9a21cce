// The link-state polling thread as the simulated device sees it: its run-status reads (user
// function 69, sub-function 2) and a wait for the next one, for the tests and benchmarks that time
// the tool's requests against a poll under way.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/sim/sim_controller.h"

// A run-status read's PDU, or its reply's.
bool IsRunStatusPdu(const uint8_t* pdu, size_t length);
bool IsRunStatusRead(const SimRequest& r);
// A Modbus TCP frame (its header, unit and PDU) carrying a run-status read or reply.
bool IsRunStatusTcpFrame(const std::vector<uint8_t>& frame);
// Passes over the requests the device got until now, then waits, at most deadline, until the last
// one to reach it is a run-status read: the poll under way. Its time (SimRequest::timeMs), -1 when
// none came; *next then marks the requests after it.
int64_t WaitForPoll(CSimController& sim, uint64_t* next, std::chrono::milliseconds deadline);
