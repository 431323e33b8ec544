// The program's log messages, in UTF-8; the log writes them in Shift-JIS.
#pragma once

inline constexpr const char* kMessageKitStarting = "DxLib初期化中。";
inline constexpr const char* kMessageMaximise =
    "  このアプリケーションはダブルクリックで最大化できます。";
inline constexpr const char* kMessageResizable = "  ウインドウの大きさを手動で変更できます。";
inline constexpr const char* kMessageKitFailed = "DxLib初期化中に問題が発生しました。";
inline constexpr const char* kMessageKitReady = "DxLib初期化処理を終了しました。";
inline constexpr const char* kMessageKitEnding = "DxLibの終了中。。。";
inline constexpr const char* kMessageExiting = "アプリケーションを終了します。";
