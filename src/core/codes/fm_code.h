#pragma once

// The streaming client's codes as the bridge publishes them under "FMMsg".
namespace FMCODE {
inline constexpr int heartbeat = 10000;
inline constexpr int firstFrame = 10002;
inline constexpr int quitProcess = 10003;
inline constexpr int quitApp = 10004;
inline constexpr int closeApp = 10005;
inline constexpr int sendMacParams = 10006;
} // namespace FMCODE

// The code the streaming client sends for each heartbeat.
inline constexpr int fmHeartbeatReceived = 10001;
