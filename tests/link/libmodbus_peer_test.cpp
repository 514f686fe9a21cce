// The engine against libmodbus as an independent Modbus server: over TCP loopback, and over RTU
// through two pseudo-terminals joined back to back.
#include <atomic>
#include <gtest/gtest.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "platform/pseudo_terminal.h"
#include "tests/link/sim_link.h"

namespace {

// A libmodbus server on its own thread; the mapping is shared under a lock.
class CLibModbusServer {
public:
    ~CLibModbusServer() { Stop(); }

    // The probe only finds a free port number. It is closed before libmodbus binds, because two
    // listeners cannot hold the same port.
    bool StartTcp() {
        CTcpListener probe;
        if (!probe.Listen()) return false;
        port_ = probe.Port();
        probe.Close();
        ctx_ = modbus_new_tcp("127.0.0.1", port_);
        if (!ctx_) return false;
        // From here the kernel completes connections by itself, so the link can connect before
        // Serve has reached its accept. A backlog of one is enough for the single link.
        listenSocket_ = modbus_tcp_listen(ctx_, 1);
        if (listenSocket_ < 0) return false;
        return Begin(true);
    }

    bool StartRtu() {
        // Two pseudo-terminals: libmodbus on one, the link on the other, bytes copied between.
        if (!left_.Create() || !right_.Create()) return false;
        // libmodbus and the link each open a slave side, while Bridge holds both master sides.
        ctx_ = modbus_new_rtu(left_.SlavePath().c_str(), 115200, 'N', 8, 1);
        // An RTU server in libmodbus needs its own address set. It is 1 here, the same address
        // that SetUp and Req put into the link's requests.
        if (!ctx_ || modbus_set_slave(ctx_, 1) != 0 || modbus_connect(ctx_) != 0) return false;
        bridge_ = std::thread([this] { Bridge(); });
        return Begin(false);
    }

    // The flag goes up first and both threads are joined before anything is freed, since Serve
    // uses the context and the mapping until it returns. Each resource is reset once released, so
    // the destructor may call this again after TearDown. The flag is never lowered, so one object
    // serves one start.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bridge_.joinable()) bridge_.join();
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
            ctx_ = nullptr;
        }
        if (listenSocket_ >= 0) close(listenSocket_);
        listenSocket_ = -1;
        if (map_) modbus_mapping_free(map_);
        map_ = nullptr;
    }

    // Runs f under the lock that Serve takes for each reply, so a test never sees a half-applied
    // write. It needs a successful start, as map_ is null before that, and f must not call WithMap
    // again because the mutex is not recursive.
    template <class F>
    void WithMap(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(*map_);
    }

    int Port() const { return port_; }
    const std::string& RtuPath() const { return right_.SlavePath(); }

private:
    bool Begin(bool tcp) {
        // 200 entries in each of the four tables, all zero at first, so valid addresses run from 0
        // to 199.
        map_ = modbus_mapping_new(200, 200, 200, 200);
        if (!map_) return false;
        // Seconds, then microseconds: modbus_receive gives up after 50 ms without a request. By
        // default it would wait forever, and Stop would hang in its join.
        modbus_set_indication_timeout(ctx_, 0, 50000);
        thread_ = std::thread([this, tcp] { Serve(tcp); });
        return true;
    }

    void Serve(bool tcp) {
        if (tcp) {
            // Wait for the link's connection without blocking forever.
            while (!stop_) {
                struct pollfd p {listenSocket_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) break;
            }
            if (stop_ || modbus_tcp_accept(ctx_, &listenSocket_) < 0) return;
        }
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop_) {
            int rc = modbus_receive(ctx_, query);
            if (rc > 0) {
                // Locked only for the reply, not for the wait before it, so WithMap is not held up
                // by an idle line.
                std::lock_guard<std::mutex> lock(mutex_);
                modbus_reply(ctx_, query, rc, map_);
            } else if (rc < 0 && tcp && errno != ETIMEDOUT) {
                // Over TCP any error but the time-out, such as the link closing its connection,
                // ends the service. Over RTU the loop goes on to the next frame.
                break;
            }
        }
    }

    // Passes raw bytes both ways without regard to frames. The 10 ms poll bounds how long a stop
    // goes unnoticed.
    void Bridge() {
        int a = left_.MasterHandle(), b = right_.MasterHandle();
        uint8_t buf[512];
        while (!stop_) {
            struct pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(p, 2, 10) <= 0) continue;
            if (p[0].revents & POLLIN) {
                ssize_t n = read(a, buf, sizeof buf);
                if (n > 0 && write(b, buf, static_cast<size_t>(n)) != n) break;
            }
            if (p[1].revents & POLLIN) {
                ssize_t n = read(b, buf, sizeof buf);
                if (n > 0 && write(a, buf, static_cast<size_t>(n)) != n) break;
            }
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    int listenSocket_ = -1;
    int port_ = 0;
    CPseudoTerminal left_, right_;
    // Set by the test's thread and read by both server threads, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_, bridge_;
    std::mutex mutex_;
};

class AgainstLibModbus : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override {
        LinkSettings s;
        s.address = 1;
        s.responseTimeout = 500;
        s.frameDelay = 0;
        if (GetParam() == SimTransport::Tcp) {
            ASSERT_TRUE(server.StartTcp());
            s.linkKind = kLinkTcp;
            s.ipAddress = "127.0.0.1";
            s.tcpPort = static_cast<uint16_t>(server.Port());
        } else {
            ASSERT_TRUE(server.StartRtu());
            com = RegisterSerialPort(server.RtuPath());
            ASSERT_NE(com, 0);
            s.linkKind = kLinkRtu;
            s.comPort = static_cast<uint8_t>(com);
            s.baudRate = 115200;
        }
        // The far end must be up before the link opens, so this comes last.
        ASSERT_EQ(bus.Open(s), kLinkOk);
    }
    // Runs even when SetUp failed part way, so com may still be 0. The port is unregistered only
    // after both ends have stopped using it.
    void TearDown() override {
        bus.Stop();
        server.Stop();
        if (com) UnregisterSerialPort(com);
    }
    ModbusRequest Req(int kind, int start, int quantity, std::vector<uint8_t> data = {}) {
        ModbusRequest r;
        r.address = 1;
        r.kind = static_cast<int8_t>(kind);
        r.start = start;
        r.quantity = quantity;
        for (size_t i = 0; i < data.size(); ++i) r.data[i] = data[i];
        return r;
    }
    // The assertion leaves only this helper, so a test goes on to its next check after a failed
    // request.
    void Send(ModbusRequest& r) { ASSERT_TRUE(bus.SendRequest(r, 1)) << "function " << int(r.functionCode) << " result " << int(r.result); }

    CLibModbusServer server;
    CRecordingBus bus;
    int com = 0;
};

TEST_P(AgainstLibModbus, ReadsBitsAndRegisters) {
    server.WithMap([](modbus_mapping_t& m) {
        m.tab_bits[10] = 1;
        m.tab_bits[12] = 1;
        m.tab_input_bits[3] = 1;
        m.tab_registers[20] = 0xCAFE;
        m.tab_input_registers[5] = 0x1234;
    });
    // Coils are packed lowest bit first: 10 and 12 set, 11 clear gives binary 101, or 0x05.
    ModbusRequest coils = Req(kKindReadCoils, 10, 3);
    Send(coils);
    EXPECT_EQ(bus.Received(), std::vector<uint8_t>{0x05});
    // Nine inputs need two bytes. Input 3 is bit 3 of the first, 0x08, and the ninth is alone in
    // the second.
    ModbusRequest inputs = Req(kKindReadDiscreteInputs, 0, 9);
    Send(inputs);
    EXPECT_EQ(bus.Received(), (std::vector<uint8_t>{0x08, 0x00}));
    ModbusRequest holding = Req(kKindReadHoldingRegisters, 20, 1);
    Send(holding);
    EXPECT_EQ(bus.Received(), (std::vector<uint8_t>{0xCA, 0xFE}));
    ModbusRequest input = Req(kKindReadInputRegisters, 5, 2);
    Send(input);
    EXPECT_EQ(bus.Received(), (std::vector<uint8_t>{0x12, 0x34, 0, 0}));
}

TEST_P(AgainstLibModbus, WritesBitsAndRegisters) {
    ModbusRequest coil = Req(kKindWriteCoils, 7, 1, {0xFF, 0x00});
    Send(coil);
    EXPECT_EQ(coil.functionCode, 5);
    // 0x81 sets bits 0 and 7, coils 20 and 27. Bit 1 of the second byte is the tenth coil, 29.
    ModbusRequest coils = Req(kKindWriteCoils, 20, 10, {0x81, 0x02});
    Send(coils);
    EXPECT_EQ(coils.functionCode, 15);
    ModbusRequest reg = Req(kKindWriteRegisters, 3, 1, {0x0A, 0x0B});
    Send(reg);
    EXPECT_EQ(reg.functionCode, 6);
    ModbusRequest regs = Req(kKindWriteRegisters, 100, 3, {0, 1, 0, 2, 0xFF, 0xFF});
    Send(regs);
    EXPECT_EQ(regs.functionCode, 16);
    // The AND mask comes first, then the OR mask. Register 3 holds 0x0A0B from the write above and
    // ends as 0x0002 | 0x0005 = 0x0007, so the order of these requests matters.
    ModbusRequest mask = Req(kKindMaskWriteRegister, 3, 0, {0x00, 0xF2, 0x00, 0x25});
    Send(mask);
    // Reads registers 100 and 101 as written above and writes 150 in one exchange. The ranges do
    // not overlap, so the result does not depend on which half runs first.
    ModbusRequest rw = Req(kKindReadWriteRegisters, 100, 2, {0x44, 0x55});
    rw.address2 = 150;
    rw.quantity2 = 1;
    Send(rw);
    EXPECT_EQ(bus.Received(), (std::vector<uint8_t>{0, 1, 0, 2}));
    server.WithMap([](modbus_mapping_t& m) {
        EXPECT_EQ(m.tab_bits[7], 1);
        EXPECT_EQ(m.tab_bits[20], 1);
        EXPECT_EQ(m.tab_bits[27], 1);
        EXPECT_EQ(m.tab_bits[29], 1);
        EXPECT_EQ(m.tab_bits[21], 0);
        EXPECT_EQ(m.tab_registers[102], 0xFFFF);
        EXPECT_EQ(m.tab_registers[3], (0x0A0B & 0x00F2) | (0x0025 & ~0x00F2));
        EXPECT_EQ(m.tab_registers[150], 0x4455);
    });
}

TEST_P(AgainstLibModbus, OutOfRangeAddressComesBackAsException) {
    // The start address 199 exists, but five registers would reach 203, past the end of the table.
    ModbusRequest r = Req(kKindReadHoldingRegisters, 199, 5);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkExceptionBase + MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    EXPECT_EQ(DeviceExceptionCode(r.result), MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
}

INSTANTIATE_TEST_SUITE_P(TcpAndRtu, AgainstLibModbus, ::testing::Values(SimTransport::Tcp, SimTransport::Rtu),
                         [](const ::testing::TestParamInfo<SimTransport>& info) {
                             return std::string(TransportName(info.param));
                         });

}  // namespace
