<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>HelpInfoDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No info text available.</source>
        <translation>无可用的信息文本。</translation>
    </message>
    <message>
        <source>Info text</source>
        <translation>信息文本</translation>
    </message>
</context>
<context>
    <name>MainWin</name>
    <message>
        <source>Cannot open database</source>
        <translation>无法打开数据库</translation>
    </message>
    <message>
        <source>The project under &apos;</source>
        <translation>工程 &apos;</translation>
    </message>
    <message>
        <source>&apos; does not exist or there is an error!</source>
        <translation>&apos; 不存在或有错误！</translation>
    </message>
    <message>
        <source>No other screens can be selected. No other screens are stored in the internal screen memory.</source>
        <translation>无法选择其他画面。内部画面存储器中没有存储其他画面。</translation>
    </message>
    <message>
        <source>close alarm audio</source>
        <translation>关闭报警声音</translation>
    </message>
    <message>
        <source>Tallyforge SCADA</source>
        <translation>Tallyforge SCADA</translation>
    </message>
    <message>
        <source>The history data file has be saved.</source>
        <translation>历史数据文件已保存。</translation>
    </message>
    <message>
        <source>Select directory...</source>
        <translation>选择目录...</translation>
    </message>
    <message>
        <source>Unable to establish a database connection.
This example needs SQLite support. Please read the Qt SQL driver documentation for information how to build it.

Click Cancel to exit.</source>
        <translation>无法建立数据库连接。
本程序需要SQLite支持，请参阅Qt SQL驱动文档了解如何构建。

点击取消退出。</translation>
    </message>
    <message>
        <source>Orvo</source>
        <translation>Orvo</translation>
    </message>
    <message>
        <source>1 Year</source>
        <translation>1年</translation>
    </message>
    <message>
        <source>1 Month</source>
        <translation>1个月</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1天</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1小时</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1分钟</translation>
    </message>
    <message>
        <source>/untitled.</source>
        <translation>/untitled.</translation>
    </message>
    <message>
        <source>%1 Files (*.%2);;All Files (*)</source>
        <translation>%1文件 (*.%2);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>HMI runtime</source>
        <translation>HMI运行时</translation>
    </message>
    <message>
        <source>Do you want to reboot the system?</source>
        <translation>要重启系统吗？</translation>
    </message>
    <message>
        <source>Do you want to shut down the PC?</source>
        <translation>要关闭电脑吗？</translation>
    </message>
    <message>
        <source>Failed to shutdown PC! Please shutdown PC manually!</source>
        <translation>关闭电脑失败！请手动关闭电脑！</translation>
    </message>
    <message>
        <source>未定义设备%1</source>
        <translation>未定义设备%1</translation>
    </message>
    <message>
        <source>未定义</source>
        <translation>未定义</translation>
    </message>
    <message>
        <source>Open existing project</source>
        <translation>打开已有工程</translation>
    </message>
    <message>
        <source>Pcb Curve Test File (*.slr)</source>
        <translation>PCB曲线测试文件 (*.slr)</translation>
    </message>
    <message>
        <source>Open existing file</source>
        <translation>打开已有文件</translation>
    </message>
    <message>
        <source>Can&apos;t open the specified file!</source>
        <translation>无法打开指定的文件！</translation>
    </message>
    <message>
        <source>The number of the trends in the opening file isn&apos;t equal to the current project!</source>
        <translation>打开的文件中的趋势数量与当前工程不一致！</translation>
    </message>
    <message>
        <source>Can&apos;t save data to the specified file!</source>
        <translation>无法将数据保存到指定的文件！</translation>
    </message>
    <message>
        <source>1 Second</source>
        <translation>1秒</translation>
    </message>
</context>
<context>
    <name>DataView</name>
    <message>
        <source>Data Log:</source>
        <translation>数据记录：</translation>
    </message>
    <message>
        <source>Sort:</source>
        <translation>排序：</translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Newest log first</source>
        <translation>最新记录优先</translation>
    </message>
    <message>
        <source>Reading Database,Please wait...</source>
        <translation>正在读取数据库，请稍候...</translation>
    </message>
    <message>
        <source>Operation succeed.</source>
        <translation>操作成功。</translation>
    </message>
    <message>
        <source>Operation succeed. Current log file contains %1 items </source>
        <translation>操作成功。当前记录文件包含 %1 条记录 </translation>
    </message>
    <message>
        <source>No more data to be viewed.</source>
        <translation>没有更多可查看的数据。</translation>
    </message>
    <message>
        <source>Invalid Datetime!</source>
        <translation>无效的日期时间！</translation>
    </message>
    <message>
        <source>TagName</source>
        <translation>变量名</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>DateTime</source>
        <translation>日期时间</translation>
    </message>
    <message>
        <source>Validity</source>
        <translation>有效性</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>There is no tag for sending data!
Please choose a tag!</source>
        <translation>没有用于发送数据的变量！
请选择一个变量！</translation>
    </message>
    <message>
        <source>There is no record to be chose!
Please choose a datalog to print!</source>
        <translation>没有可选择的记录！
请选择要打印的数据记录！</translation>
    </message>
    <message>
        <source>There is no data record to be printed!</source>
        <translation>没有要打印的数据记录！</translation>
    </message>
    <message>
        <source>History Data Record</source>
        <translation>历史数据记录</translation>
    </message>
    <message>
        <source>The page image could not be saved to %1</source>
        <translation>页面图像无法保存到 %1</translation>
    </message>
    <message>
        <source>%1 of %2 data rows were not printed: at most %3 pages are drawn.</source>
        <translation>%2 行数据中有 %1 行未打印：最多绘制 %3 页。</translation>
    </message>
    <message>
        <source>The log file cannot be read now (%1); it is tried again at the next load.</source>
        <translation>现在无法读取记录文件（%1）；下次加载时将重试。</translation>
    </message>
    <message>
        <source>reading it took too long and was stopped</source>
        <translation>读取耗时过长，已被停止</translation>
    </message>
    <message>
        <source>the file cannot be opened</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
</context>
<context>
    <name>DateTimeKeypad</name>
    <message>
        <source>year:</source>
        <translation>年:</translation>
    </message>
    <message>
        <source>month:</source>
        <translation>月:</translation>
    </message>
    <message>
        <source>day:</source>
        <translation>日:</translation>
    </message>
    <message>
        <source>hour:</source>
        <translation>时:</translation>
    </message>
    <message>
        <source>minute:</source>
        <translation>分:</translation>
    </message>
    <message>
        <source>second:</source>
        <translation>秒:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>AlarmLogModel</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>GR</source>
        <translation>GR</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>MSG_PROC</source>
        <translation>MSG_PROC</translation>
    </message>
    <message>
        <source>No info text available.</source>
        <translation>无可用的信息文本。</translation>
    </message>
</context>
<context>
    <name>AlarmModel</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>GR</source>
        <translation>GR</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>No info text available.</source>
        <translation>无可用的信息文本。</translation>
    </message>
</context>
<context>
    <name>AlarmView</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>GR</source>
        <translation>GR</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>There is no content to be printed!</source>
        <translation>没有可打印的内容！</translation>
    </message>
    <message>
        <source>No historical data!</source>
        <translation>没有历史数据！</translation>
    </message>
    <message>
        <source>There is no content to be printed</source>
        <translation>没有可打印的内容</translation>
    </message>
    <message>
        <source>Alarm Logs</source>
        <translation>报警记录</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>The print could not be saved to %1</source>
        <translation>打印内容无法保存到%1</translation>
    </message>
    <message numerus="yes">
        <source>%n alarm row(s) after page %1 were not printed.</source>
        <translation>
            <numerusform>第%1页之后的%n行报警未打印。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AllKeyboard</name>
    <message>
        <source>Caps</source>
        <translation>Caps</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>Button</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
</context>
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DataLogThread</name>
    <message>
        <source>Data log &quot;</source>
        <translation>数据记录&quot;</translation>
    </message>
    <message>
        <source>&quot;is full</source>
        <translation>&quot;已满</translation>
    </message>
    <message>
        <source>Alarm log file&quot;</source>
        <translation>报警记录文件&quot;</translation>
    </message>
    <message>
        <source>Log &quot;</source>
        <translation>记录&quot;</translation>
    </message>
    <message>
        <source>&quot; is </source>
        <translation>&quot;已用</translation>
    </message>
    <message>
        <source> percent full.</source>
        <translation>%。</translation>
    </message>
</context>
<context>
    <name>FMCProgressDlg</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FileTableWidget</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Date time</source>
        <translation>日期时间</translation>
    </message>
    <message>
        <source>Flower size</source>
        <translation>花型尺寸</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
</context>
<context>
    <name>FlowerFileWidget</name>
    <message>
        <source>No storage card exist!
</source>
        <translation>存储卡不存在！
</translation>
    </message>
    <message>
        <source>Please insert storage card and try again.</source>
        <translation>请插入存储卡后重试。</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Copying %1 file...</source>
        <translation>正在复制%1文件...</translation>
    </message>
</context>
<context>
    <name>GCodeFileDialog</name>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>File name(N):</source>
        <translation>文件名(N)：</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>申请</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>选择文件</translation>
    </message>
</context>
<context>
    <name>GraphicSwitch</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
</context>
<context>
    <name>HMIService</name>
    <message>
        <source>Tag</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>write to  PLC err</source>
        <translation>写入PLC出错</translation>
    </message>
    <message>
        <source>Connect successfully: %1, Station %2.</source>
        <translation>连接成功：%1，站号%2。</translation>
    </message>
    <message>
        <source>Connect failed: %1, Station %2.</source>
        <translation>连接失败：%1，站号%2。</translation>
    </message>
    <message>
        <source>PLC logon: group %1</source>
        <translation>PLC登录：组%1</translation>
    </message>
    <message>
        <source>PLC logon refused: group %1</source>
        <translation>PLC登录被拒绝：组%1</translation>
    </message>
    <message>
        <source>PLC job no:</source>
        <translation>PLC作业号：</translation>
    </message>
    <message>
        <source> invalid.</source>
        <translation>无效。</translation>
    </message>
    <message>
        <source>: can not write to  PLC</source>
        <translation>：无法写入PLC</translation>
    </message>
    <message>
        <source>variable %1 address over flow</source>
        <translation>变量%1地址溢出</translation>
    </message>
</context>
<context>
    <name>ImportManage</name>
    <message>
        <source>Hmi</source>
        <translation>Hmi</translation>
    </message>
    <message>
        <source>Usb</source>
        <translation>Usb</translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <translation>&gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <translation>&lt;&lt;</translation>
    </message>
    <message>
        <source>&gt;Del</source>
        <translation>&gt;删除</translation>
    </message>
    <message>
        <source>Del&lt;</source>
        <translation>删除&lt;</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Used Space </source>
        <translation>已用空间 </translation>
    </message>
    <message>
        <source>Left Space </source>
        <translation>剩余空间 </translation>
    </message>
    <message>
        <source> Usb not found!</source>
        <translation> 未找到U盘！</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>正在处理...</translation>
    </message>
    <message>
        <source>Copy to Usb</source>
        <translation>复制到U盘</translation>
    </message>
    <message>
        <source>No file Selected!</source>
        <translation>未选择文件！</translation>
    </message>
    <message>
        <source>Usb not found!</source>
        <translation>未找到U盘！</translation>
    </message>
    <message>
        <source> existed in Usb,
 do you want to cover it?</source>
        <translation> 已存在于U盘中，
是否覆盖？</translation>
    </message>
    <message>
        <source>Copy file failed!</source>
        <translation>复制文件失败！</translation>
    </message>
    <message>
        <source>Copy to Hmi</source>
        <translation>复制到Hmi</translation>
    </message>
    <message>
        <source>Font file can not be a Dir!</source>
        <translation>字体文件不能是目录！</translation>
    </message>
    <message>
        <source>Not enough Space!</source>
        <translation>空间不足！</translation>
    </message>
    <message>
        <source>Unexpected error!</source>
        <translation>意外错误！</translation>
    </message>
    <message>
        <source>No file Selected.</source>
        <translation>未选择文件。</translation>
    </message>
    <message>
        <source>Usb not found.</source>
        <translation>未找到U盘。</translation>
    </message>
    <message>
        <source> existed in Hmi,
 do you want to cover it?</source>
        <translation> 已存在于Hmi中，
是否覆盖？</translation>
    </message>
    <message>
        <source>Hmi Delete</source>
        <translation>Hmi删除</translation>
    </message>
    <message>
        <source>Usb Delete</source>
        <translation>U盘删除</translation>
    </message>
    <message>
        <source>Are you sure to delete </source>
        <translation>确定要删除</translation>
    </message>
    <message>
        <source>Can&apos;t delete this file.</source>
        <translation>无法删除该文件。</translation>
    </message>
</context>
<context>
    <name>InputDialog</name>
    <message>
        <source>Data record name:</source>
        <translation>数据记录名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Data record name(%0):</source>
        <translation>数据记录名称(%0)：</translation>
    </message>
</context>
<context>
    <name>KnittingMachine</name>
    <message>
        <source>This is use for knitting machine, choose the widget which do you want to build</source>
        <translation>用于针织机，请选择要创建的控件</translation>
    </message>
</context>
<context>
    <name>LogTrendView</name>
    <message>
        <source>Trend</source>
        <translation>趋势</translation>
    </message>
    <message>
        <source>Tag connection</source>
        <translation>变量连接</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
</context>
<context>
    <name>LogonDialog</name>
    <message>
        <source>User logon</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Invalid username or password.</source>
        <translation>用户名或密码无效。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Display password</source>
        <translation>显示密码</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>About Dunmarsh</source>
        <translation>关于Dunmarsh</translation>
    </message>
</context>
<context>
    <name>NumSymKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>NumberKeyboard</name>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>No scene is running</source>
        <translation>没有正在运行的场景</translation>
    </message>
    <message>
        <source>The name is not a file of the scene folder</source>
        <translation>该名称不是场景文件夹中的文件</translation>
    </message>
</context>
<context>
    <name>RecipeAdmin</name>
    <message>
        <source>Do you really want to delete </source>
        <translation>确定要删除</translation>
    </message>
    <message>
        <source>all Recipes</source>
        <translation>所有配方</translation>
    </message>
    <message>
        <source>Recipe</source>
        <translation>配方</translation>
    </message>
    <message>
        <source>&apos;s </source>
        <translation>的</translation>
    </message>
    <message>
        <source>all DataRecords</source>
        <translation>所有数据记录</translation>
    </message>
    <message>
        <source>DataRecord</source>
        <translation>数据记录</translation>
    </message>
    <message>
        <source>?</source>
        <translation>？</translation>
    </message>
    <message>
        <source>Overwrite Recipe</source>
        <translation>覆盖配方</translation>
    </message>
    <message>
        <source> DataRecord</source>
        <translation>数据记录</translation>
    </message>
</context>
<context>
    <name>RecipeCsvExport</name>
    <message>
        <source>%1 has already exists,overwrite it?</source>
        <translation>%1已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>%1 has already exists!</source>
        <translation>%1已存在！</translation>
    </message>
    <message>
        <source>The data records were saved to %1</source>
        <translation>数据记录已保存到 %1</translation>
    </message>
    <message>
        <source>The data records were saved in %1</source>
        <translation>数据记录已保存在 %1</translation>
    </message>
</context>
<context>
    <name>ReflowRealtimeTrendView</name>
    <message>
        <source>Trend</source>
        <translation>趋势</translation>
    </message>
    <message>
        <source>Value1</source>
        <translation>值1</translation>
    </message>
    <message>
        <source>Value2</source>
        <translation>值2</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>斜率</translation>
    </message>
    <message>
        <source>Y-axis Difference</source>
        <translation>Y轴差值</translation>
    </message>
    <message>
        <source>X-axis Difference</source>
        <translation>X轴差值</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>峰值</translation>
    </message>
    <message>
        <source>Cross-border Time</source>
        <translation>越界时间</translation>
    </message>
    <message>
        <source>Current Value</source>
        <translation>当前值</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Number:</source>
        <translation>编号：</translation>
    </message>
    <message>
        <source>Name(%0):</source>
        <translation>名称(%0)：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>TrendView</name>
    <message>
        <source>Trend</source>
        <translation>趋势</translation>
    </message>
    <message>
        <source>Tag connection</source>
        <translation>变量连接</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
    <message>
        <source>X Value</source>
        <translation>X值</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>User editor</source>
        <translation>用户编辑</translation>
    </message>
    <message>
        <source>Input error</source>
        <translation>输入错误</translation>
    </message>
    <message>
        <source>confirm password is not equal with password!</source>
        <translation>确认密码与密码不一致！</translation>
    </message>
</context>
<context>
    <name>UserModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>群组</translation>
    </message>
    <message>
        <source>Logoff Time</source>
        <translation>注销时间</translation>
    </message>
    <message>
        <source>PLC user</source>
        <translation>PLC用户</translation>
    </message>
</context>
<context>
    <name>WCopyDialog</name>
    <message>
        <source>Current line:</source>
        <translation>当前行：</translation>
    </message>
    <message>
        <source>Copy count:</source>
        <translation>复制次数：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>WFileDialog</name>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
</context>
<context>
    <name>WFindDialog</name>
    <message>
        <source>Find &amp;what:</source>
        <translation>查找内容(&amp;W)：</translation>
    </message>
    <message>
        <source>Replace &amp;what:</source>
        <translation>替换为(&amp;W)：</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>区分大小写(&amp;C)</translation>
    </message>
    <message>
        <source>Search &amp;backward</source>
        <translation>向后搜索(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>查找(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>替换(&amp;R)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
</context>
<context>
    <name>WMMainWindow</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>RM</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Remove G File!</source>
        <translation>删除G代码文件！</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>I/E</source>
        <translation>导入/导出</translation>
    </message>
    <message>
        <source>Import/Export G File.</source>
        <translation>导入/导出G代码文件。</translation>
    </message>
    <message>
        <source>D/L</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Ins</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Row:</source>
        <translation>行：</translation>
    </message>
    <message>
        <source>Col:</source>
        <translation>列：</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>%1[*] - %2</source>
        <translation>%1[*] - %2</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>文档已修改。
是否保存更改？</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>无法读取文件%1：
%2。</translation>
    </message>
    <message>
        <source>The name is not a file of the cnc folder</source>
        <translation>该名称不是cnc文件夹中的文件</translation>
    </message>
    <message>
        <source>The document has been existed.
Do you want to open it again?</source>
        <translation>文档已存在。
是否重新打开？</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>无法写入文件%1：
%2。</translation>
    </message>
    <message>
        <source>Remove file</source>
        <translation>删除文件</translation>
    </message>
    <message>
        <source>The file does not exist!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>Remove %1?</source>
        <translation>删除%1？</translation>
    </message>
    <message>
        <source>Success to remove file.</source>
        <translation>删除文件成功。</translation>
    </message>
    <message>
        <source>Select Import Directory</source>
        <translation>选择导入目录</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>You must select a valid directory</source>
        <translation>必须选择一个有效的目录</translation>
    </message>
</context>
</TS>
