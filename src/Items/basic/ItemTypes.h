#pragma once

// Type numbers of the screen item classes, as their type() returns them;
// key navigation, focus handling and system functions compare them.
namespace ItemType {
constexpr int KeyItem = 0x10001;
constexpr int PushButtonItem = 0x10003;
constexpr int LineEditItem = 0x10004;
constexpr int TextField = 0x10005;
constexpr int GraphicIOField = 0x10006;
constexpr int SymbolicIOField = 0x10007;
constexpr int Bar = 0x10008;
constexpr int Slider = 0x10009;
constexpr int Clock = 0x1000a;
constexpr int Gauge = 0x1000b;
constexpr int AlarmIndicator = 0x1000c;
constexpr int GraphicsView = 0x1000d;
constexpr int ProgressBarItem = 0x1000e;
constexpr int Meter = 0x1000f;
constexpr int Knob = 0x10010;
constexpr int TimerLabel = 0x10013;
constexpr int AlarmButton = 0x10014;
constexpr int Chart = 0x10015;
constexpr int WaterFlow = 0x10016;
constexpr int SimpleForm = 0x10017;
constexpr int InputField = 0x10018;
constexpr int QRCode = 0x10019;
// The toolkit's own numbers kept by the other classes.
constexpr int Line = 6;
constexpr int Rectangle = 3;
constexpr int Ellipse = 4;
constexpr int Polygon = 5;
constexpr int SimpleText = 9;
constexpr int Group = 10;
constexpr int Widget = 11;
constexpr int ProxyWidget = 12;
} // namespace ItemType
