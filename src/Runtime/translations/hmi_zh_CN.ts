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
        <source>the file cannot be opened</source>
        <translation>无法打开文件</translation>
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
</TS>
