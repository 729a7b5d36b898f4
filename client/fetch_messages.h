// The English of the fetcher's messages for the user (the core sets them by
// their identities, MessageId::Cancelled and the others, whose English this
// is), and what it tells the server it is.
#pragma once

inline constexpr char kMsgCancelled[] = "Downloading cancelled.";
inline constexpr char kMsgSaveFailed[] = " Failed to save PDF, please check the save path.";
inline constexpr char kMsgConnectFailed[] = " Failed to connect, please check the network.";
inline constexpr char kMsgServerError[] = " Server Error, please try later.";
inline constexpr char kMsgProxyLogin[] = " Failed to connect, the proxy asks for a login.";
// After the number they are about, whichever service failed it.
inline constexpr char kMsgDownloadFailed[] = " Failed to download, please try again.";
inline constexpr char kMsgNoSuchPatent[] = " Failed to download, the patent doesn't exist.";

inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)";
