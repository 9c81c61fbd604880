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
