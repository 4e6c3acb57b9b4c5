// The host's enumerations and the converter compile after the system's
// network headers, whose macros (NO_DATA of <netdb.h>) share names with
// members, and leave those macros as the system defined them.
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <resolv.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bridge/CParamConverter.h"
#include "bridge/Enumerations.h"

namespace CorvaneTessalyEngine {
namespace {

#ifndef NO_DATA
#error "the network headers' NO_DATA was not given back"
#endif
constexpr int kSystemNoData = NO_DATA;

TEST(EnumerationsWithNetworkHeaders, CompileAndKeepTheSystemMacros) {
  EXPECT_EQ(kSystemNoData, NO_ADDRESS);  // what <netdb.h> says it is
  // The member that shares the macro's name is still 0 on both sides.
  const TypeOfPowerSave noData{};
  EXPECT_EQ(static_cast<int>(CParamConverter::ConvertPowerSave(noData)), 0);
  EXPECT_EQ(CParamConverter::ConvertPowerSave(ctyx::PowerSave{}), noData);
  EXPECT_EQ(CParamConverter::ConvertPowerSave(TypeOfPowerSave::SLEEP), ctyx::PowerSave::SLEEP);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
