// The English of the fetcher's messages as the user reads them, which the
// tests of the fetcher expect.
#pragma once

inline constexpr char kMsgCancelled[] = "Downloading cancelled.";
inline constexpr char kMsgSaveFailed[] = " Failed to save PDF, please check the save path.";
inline constexpr char kMsgConnectFailed[] = " Failed to connect, please check the network.";
inline constexpr char kMsgServerError[] = " Server Error, please try later.";
inline constexpr char kMsgProxyLogin[] = " Failed to connect, the proxy asks for a login.";
