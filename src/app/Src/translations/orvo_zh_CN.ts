<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccountSafePage</name>
    <message>
        <source>Safe</source>
        <translation>账号安全</translation>
    </message>
    <message>
        <source>To protect your data, please enter the original password.</source>
        <translation>为保护您的数据，请输入原密码。</translation>
    </message>
    <message>
        <source>Input your original password</source>
        <translation>请输入原密码</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Change Email</source>
        <translation>修改邮箱</translation>
    </message>
    <message>
        <source>Error password, retry please.</source>
        <translation>密码错误，请重试。</translation>
    </message>
</context>
<context>
    <name>AlarmMonitorNotify</name>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="27"/>
        <source>Start alarm monitor</source>
        <translation>启动报警监控</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="28"/>
        <source>The scene: %1 has been started alarm monitor.</source>
        <translation>场景%1已启动报警监控。</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="30"/>
        <source>Stop alarm monitor</source>
        <translation>停止报警监控</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="31"/>
        <source>The scene: %1 has been stoped alarm monitor.</source>
        <translation>场景%1已停止报警监控。</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="39"/>
        <source>Alarm generation</source>
        <translation>报警产生</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="40"/>
        <source>The alarm: %1 of scene: %2 has been generated at %3.</source>
        <translation>场景%2的报警%1于%3产生。</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="42"/>
        <source>Alarm release</source>
        <translation>报警解除</translation>
    </message>
    <message>
        <location filename="../GuiView/HomeGui/AlarmMonitorSetting/AlarmMonitorNotify.cpp" line="43"/>
        <source>The alarm: %1 of scene: %2 has been released at %3.</source>
        <translation>场景%2的报警%1于%3解除。</translation>
    </message>
</context>
<context>
    <name>Autoupdate</name>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="159"/>
        <source>It&apos;s the latest version.</source>
        <translation>已经是最新版本。</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="176"/>
        <source>Find a new version</source>
        <translation>发现新版本</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="9"/>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="181"/>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="187"/>
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="188"/>
        <source>Never</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="209"/>
        <source>Downloading and wait please.</source>
        <translation>正在下载，请稍候。</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="311"/>
        <source>Something error</source>
        <translation>出错了</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="367"/>
        <source>The downloaded file %1 is damaged and has been deleted; it is downloaded again at the next start.</source>
        <translation>下载的文件 %1 已损坏并已删除，下次启动时将重新下载。</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/Autoupdate.cpp" line="398"/>
        <source>The updater could not be started.</source>
        <translation>无法启动更新程序。</translation>
    </message>
</context>
<context>
    <name>DGroupDeleteNotify</name>
    <message>
        <location filename="../Data/DGroupDeleteNotify.cpp" line="19"/>
        <source>Dissolve Group</source>
        <translation>解散群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupDeleteNotify.cpp" line="20"/>
        <source>Group %1 has been dissolved by administrator %2.</source>
        <translation>群组%1已被管理员%2解散。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupDeleteNotify.cpp" line="22"/>
        <source>Remove From Group</source>
        <translation>移出群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupDeleteNotify.cpp" line="24"/>
        <source>You have been removed from group %2 by administrator %1.</source>
        <translation>您已被管理员%1移出群组%2。</translation>
    </message>
</context>
<context>
    <name>DGroupJoinNotify</name>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="25"/>
        <source>Apply to Join Group</source>
        <translation>申请加入群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="27"/>
        <source>The approval of your request to join the group %1 failed.

Error details: %2.</source>
        <translation>您加入群组%1的申请审批失败。

错误详情：%2。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="30"/>
        <source>Your request to join the group: %1 was approved.</source>
        <translation>您加入群组%1的申请已通过。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="32"/>
        <source>Your request to join the group: %1 was refused.</source>
        <translation>您加入群组%1的申请已被拒绝。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="42"/>
        <source>Apply to Join the Group</source>
        <translation>申请加入群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="43"/>
        <source>The user: %1 applies to join the group: %2. 
Agree/Refuse?</source>
        <translation>用户%1申请加入群组%2。
同意/拒绝？</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="46"/>
        <location filename="../Data/DGroupJoinNotify.cpp" line="55"/>
        <source>Invited to Join the Group</source>
        <translation>邀请加入群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="47"/>
        <source>The user: %1 invited you to join the group: %2. 
Agree/Refuse?</source>
        <translation>用户%1邀请您加入群组%2。
同意/拒绝？</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="50"/>
        <location filename="../Data/DGroupJoinNotify.cpp" line="65"/>
        <source>Transfer Group Ownership</source>
        <translation>转让群组</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="51"/>
        <source>The user: %1 applies to transfer ownership of the group %2 to you. 
Agree/Refuse?</source>
        <translation>用户%1申请将群组%2转让给您。
同意/拒绝？</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="57"/>
        <source>The approval of your invitation to user %1 to join the group %2 failed.

Error details: %3.</source>
        <translation>您邀请用户%1加入群组%2的审批失败。

错误详情：%3。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="60"/>
        <source>The user %1 agrees your invitation to join the group %2.</source>
        <translation>用户%1已同意您加入群组%2的邀请。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="62"/>
        <source>The user %1 refused your invitation to join the group %2.</source>
        <translation>用户%1已拒绝您加入群组%2的邀请。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="67"/>
        <source>The approval of your request to transfer ownership of the group %1 to user %2 failed.

Error details: %3.</source>
        <translation>您将群组%1转让给用户%2的申请审批失败。

错误详情：%3。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="70"/>
        <source>The user %1 agrees your request to transfer ownership of the group %2.</source>
        <translation>用户%1已同意您转让群组%2的申请。</translation>
    </message>
    <message>
        <location filename="../Data/DGroupJoinNotify.cpp" line="72"/>
        <source>The user %1 refused your request to transfer ownership of the group %2.</source>
        <translation>用户%1已拒绝您转让群组%2的申请。</translation>
    </message>
</context>
<context>
    <name>DeviceAuthorizeNotify</name>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="44"/>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="54"/>
        <source>Device Authorize</source>
        <translation>设备授权</translation>
    </message>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="45"/>
        <source>The user %1 authorizes %2 devices to you.
Group name: %3
Device name: %4.</source>
        <translation>用户%1向您授权了%2个设备。
群组名称：%3
设备名称：%4。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="49"/>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="59"/>
        <source>Device Deauthorize</source>
        <translation>取消设备授权</translation>
    </message>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="50"/>
        <source>The user %1 canceled your authorized of %2 devices.
Group name: %3
Device name: %4.</source>
        <translation>用户%1取消了对您的%2个设备授权。
群组名称：%3
设备名称：%4。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="55"/>
        <source>The user %1 authorizes %2 device to you.
Group name: %3
Device name: %4.</source>
        <translation>用户%1向您授权了%2个设备。
群组名称：%3
设备名称：%4。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceAuthorizeNotify.cpp" line="60"/>
        <source>The user %1 canceled your authorized of %2 device.
Group name: %3
Device name: %4.</source>
        <translation>用户%1取消了对您的%2个设备授权。
群组名称：%3
设备名称：%4。</translation>
    </message>
</context>
<context>
    <name>DeviceInOutGroupNotify</name>
    <message>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="37"/>
        <source>Devices into Group</source>
        <translation>设备转入群组</translation>
    </message>
    <message>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="38"/>
        <source>Some devices&apos;s ownership is transfered into the group %1.
Device count: %2, Device ID: %3.</source>
        <translation>部分设备的所有权已转入群组%1。
设备数量：%2，设备ID：%3。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="42"/>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="47"/>
        <source>Devices out of Group</source>
        <translation>设备转出群组</translation>
    </message>
    <message>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="43"/>
        <source>Some devices&apos;s ownership is transfered out of the group %1.
Device count: %2, Device ID: %3.</source>
        <translation>部分设备的所有权已转出群组%1。
设备数量：%2，设备ID：%3。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceInOutGroupNotify.cpp" line="48"/>
        <source>Some devices are removed from the group %1 by group-owner %2.
Device count: %3, Device ID: %4.</source>
        <translation>群主%2已将部分设备移出群组%1。
设备数量：%3，设备ID：%4。</translation>
    </message>
</context>
<context>
    <name>DevicePage</name>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="195"/>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="196"/>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="198"/>
        <source>Hello～</source>
        <translation>您好～</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="199"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="207"/>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="209"/>
        <source>Local Devices</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="210"/>
        <source>My Groups</source>
        <translation>我的群组</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="211"/>
        <source>My Devices</source>
        <translation>我的设备</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="212"/>
        <source>No local devices</source>
        <translation>暂无本地设备</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="213"/>
        <source>No groups</source>
        <translation>暂无群组</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/DevicePage.cpp" line="243"/>
        <source>Logout?</source>
        <translation>确定注销？</translation>
    </message>
    <message>
        <source>The group which owns devices can not be dissolved.</source>
        <translation>拥有设备的群组不能解散。</translation>
    </message>
    <message>
        <source>Be sure to quit the group?</source>
        <translation>确定退出该群组？</translation>
    </message>
</context>
<context>
    <name>DeviceTransApprovNotify</name>
    <message>
        <location filename="../Data/DeviceTransApprovNotify.cpp" line="34"/>
        <source>Device Transfer</source>
        <translation>设备转移</translation>
    </message>
    <message>
        <location filename="../Data/DeviceTransApprovNotify.cpp" line="36"/>
        <source>The approval of your device transfer request failed. 
Source group: %1, 
Destination group: %2, 
Device count: %3, 
Device name: %4. 

Error details: %5.</source>
        <translation>您的设备转移申请审批失败。
源群组：%1，
目标群组：%2，
设备数量：%3，
设备名称：%4。

错误详情：%5。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceTransApprovNotify.cpp" line="39"/>
        <source>Your device transfer request has been approved. 
Source group: %1, 
Destination group: %2, 
Device count: %3, 
Device name: %4.</source>
        <translation>您的设备转移申请已通过。
源群组：%1，
目标群组：%2，
设备数量：%3，
设备名称：%4。</translation>
    </message>
    <message>
        <location filename="../Data/DeviceTransApprovNotify.cpp" line="42"/>
        <source>Your device transfer request has been refused. 
Source group: %1, 
Destination group: %2, 
Device count: %3, 
Device name: %4.</source>
        <translation>您的设备转移申请已被拒绝。
源群组：%1，
目标群组：%2，
设备数量：%3，
设备名称：%4。</translation>
    </message>
</context>
<context>
    <name>DeviceTransReqNotify</name>
    <message>
        <location filename="../Data/DeviceTransReqNotify.cpp" line="51"/>
        <source>Device Transfer Request</source>
        <translation>设备转移请求</translation>
    </message>
    <message>
        <location filename="../Data/DeviceTransReqNotify.cpp" line="52"/>
        <source>The user %1 applies to transfer some devices from the group named %2 to your group named %3, 
device count: %4, device name: %5. 
Agree/Refuse?</source>
        <translation>用户%1申请将部分设备从群组%2转移到您的群组%3，
设备数量：%4，设备名称：%5。
同意/拒绝？</translation>
    </message>
</context>
<context>
    <name>EmptyTabPage</name>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="50"/>
        <source>No scenes yet</source>
        <translation>暂无场景</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="53"/>
        <source>No notifications</source>
        <translation>暂无消息</translation>
    </message>
</context>
<context>
    <name>FileDownload</name>
    <message>
        <location filename="../GuiView/SettingGui/FileDownload.cpp" line="41"/>
        <source>Path %1 can not open!</source>
        <translation>无法打开路径 %1！</translation>
    </message>
    <message>
        <location filename="../GuiView/SettingGui/FileDownload.cpp" line="113"/>
        <source>Unexpected answer from %1: %2 %3</source>
        <translation>来自 %1 的意外应答：%2 %3</translation>
    </message>
</context>
<context>
    <name>ForgetPwdPage</name>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="64"/>
        <source>Forget Password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="65"/>
        <source>Your Account</source>
        <translation>您的账号</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="66"/>
        <source>Your Email</source>
        <translation>您的邮箱</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="67"/>
        <source>Apply</source>
        <translation>申请</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="126"/>
        <source>Input your account.</source>
        <translation>请输入账号。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="128"/>
        <source>Input your email.</source>
        <translation>请输入邮箱。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdPage.cpp" line="130"/>
        <source>Error email.</source>
        <translation>邮箱错误。</translation>
    </message>
</context>
<context>
    <name>ForgetPwdResetPage</name>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="62"/>
        <source>Reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="63"/>
        <source>Password(%1~%2 characters)</source>
        <translation>密码(%1~%2个字符)</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="65"/>
        <source>Confirm Password(%1~%2 characters)</source>
        <translation>确认密码(%1~%2个字符)</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="66"/>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="106"/>
        <source>The password can not be empty.</source>
        <translation>密码不能为空。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="108"/>
        <source>The password length must be between %1 and %2.</source>
        <translation>密码长度须在%1到%2之间。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="110"/>
        <source>The new and confirmed passwords do not match. Retry it.</source>
        <translation>新密码与确认密码不一致，请重试。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdResetPage.cpp" line="121"/>
        <source>Change password successfully.</source>
        <translation>密码修改成功。</translation>
    </message>
</context>
<context>
    <name>ForgetPwdVerifyPage</name>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdVerifyPage.cpp" line="65"/>
        <source>Verify</source>
        <translation>验证</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdVerifyPage.cpp" line="66"/>
        <source>The verify code will expire in 30 minutes.</source>
        <translation>验证码将在30分钟后失效。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdVerifyPage.cpp" line="67"/>
        <source>Verify code(case sensitive)</source>
        <translation>验证码(区分大小写)</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdVerifyPage.cpp" line="68"/>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/ForgetPwdVerifyPage.cpp" line="115"/>
        <source>Input your verify code please.</source>
        <translation>请输入验证码。</translation>
    </message>
</context>
<context>
    <name>GeneralSettingPage</name>
    <message>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>Minimize to taskbar, do not quit.</source>
        <translation>最小化到任务栏，不退出。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Ask before quit.</source>
        <translation>退出前询问。</translation>
    </message>
    <message>
        <source>Quit without asking.</source>
        <translation>直接退出，不询问。</translation>
    </message>
    <message>
        <source>Scene Discrete Alarm Monitoring Settings</source>
        <translation>场景离散报警监控设置</translation>
    </message>
    <message>
        <source>Turn on audio alarm function</source>
        <translation>开启声音报警功能</translation>
    </message>
    <message>
        <source>Auto Run Setting</source>
        <translation>自启动设置</translation>
    </message>
    <message>
        <source>Auto run with windows</source>
        <translation>开机自动运行</translation>
    </message>
    <message>
        <source>Select Audio File</source>
        <translation>选择音频文件</translation>
    </message>
</context>
<context>
    <name>GroupSetAdminNotify</name>
    <message>
        <location filename="../Data/GroupSetAdminNotify.cpp" line="20"/>
        <source>Set Manager</source>
        <translation>设为管理员</translation>
    </message>
    <message>
        <location filename="../Data/GroupSetAdminNotify.cpp" line="21"/>
        <source>You have been the manager of the group %1.</source>
        <translation>您已成为群组%1的管理员。</translation>
    </message>
    <message>
        <location filename="../Data/GroupSetAdminNotify.cpp" line="23"/>
        <source>Revoke Manager</source>
        <translation>撤销管理员</translation>
    </message>
    <message>
        <location filename="../Data/GroupSetAdminNotify.cpp" line="24"/>
        <source>Your manager permissions of the group %1 have been canceled.</source>
        <translation>您在群组%1的管理员权限已被撤销。</translation>
    </message>
</context>
<context>
    <name>HintMsgPage</name>
    <message>
        <location filename="../Widgets/HintMsgPage.cpp" line="137"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../Widgets/HintMsgPage.cpp" line="138"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ItemDelegate</name>
    <message>
        <location filename="../Widgets/ItemDelegate.cpp" line="87"/>
        <source>Delete Account</source>
        <translation>删除账号</translation>
    </message>
</context>
<context>
    <name>LoadingPage</name>
    <message>
        <location filename="../Widgets/LoadingPage.cpp" line="73"/>
        <source>Wait...</source>
        <translation>请稍候...</translation>
    </message>
</context>
<context>
    <name>LogoutLimit</name>
    <message>
        <location filename="../GuiView/MainGui/LogoutLimit.cpp" line="28"/>
        <source>The logout operation is too frequent,please try again after %1 minutes.</source>
        <translation>注销操作过于频繁，请%1分钟后再试。</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/LogoutLimit.cpp" line="29"/>
        <source>The logout operation is too frequent,please try again after %1 seconds.</source>
        <translation>注销操作过于频繁，请%1秒后再试。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="49"/>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="269"/>
        <source>Scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="52"/>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="271"/>
        <source>Notify</source>
        <translation>消息</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="270"/>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="272"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="415"/>
        <source>&lt;p&gt;&lt;b&gt;Offline notifications&lt;/b&gt;&lt;/p&gt;&lt;p align=&quot;left&quot;&gt;The network has been disconnected. Please login again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;下线通知&lt;/b&gt;&lt;/p&gt;&lt;p align=&quot;left&quot;&gt;网络已断开，请重新登录。&lt;/p&gt;</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="478"/>
        <source>&lt;p&gt;&lt;b&gt;Offline notifications&lt;/b&gt;&lt;/p&gt;&lt;p align=&quot;left&quot;&gt;The current account is logged on at other locations and you are forced offline.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;下线通知&lt;/b&gt;&lt;/p&gt;&lt;p align=&quot;left&quot;&gt;当前账号已在其他地方登录，您被迫下线。&lt;/p&gt;</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MainWindow.cpp" line="544"/>
        <source>Sure to quit?</source>
        <translation>确定退出？</translation>
    </message>
</context>
<context>
    <name>MorePage</name>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="95"/>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="166"/>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="232"/>
        <source>YES</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="95"/>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="166"/>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="229"/>
        <source>NO</source>
        <translation>否</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="144"/>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="145"/>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="147"/>
        <source>Hello～</source>
        <translation>您好～</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="148"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="156"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="157"/>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="158"/>
        <source>My Information</source>
        <translation>我的信息</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="159"/>
        <source>Safe</source>
        <translation>账号安全</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="160"/>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="161"/>
        <source>Language(Click to change)</source>
        <translation>语言(点击切换)</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="162"/>
        <source>Update Online</source>
        <translation>在线更新</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="163"/>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="164"/>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="165"/>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/MorePage.cpp" line="261"/>
        <source>Logout?</source>
        <translation>确定注销？</translation>
    </message>
</context>
<context>
    <name>NotifyPage</name>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="150"/>
        <source>Notify</source>
        <translation>消息</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="151"/>
        <source>Set All to Read</source>
        <translation>全部标为已读</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="152"/>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="155"/>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="431"/>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="157"/>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="445"/>
        <source>Hello～</source>
        <translation>您好～</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="158"/>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="446"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="252"/>
        <source>No message yet</source>
        <translation>暂无消息</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="252"/>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="319"/>
        <source>The message has been deleted and can not be check.</source>
        <translation>该消息已删除，无法查看。</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="330"/>
        <source>Are all messages marked as read?</source>
        <translation>将所有消息标为已读？</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="343"/>
        <source>Sure to delete all message?</source>
        <translation>确定删除所有消息？</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPage.cpp" line="414"/>
        <source>Logout?</source>
        <translation>确定注销？</translation>
    </message>
</context>
<context>
    <name>NotifyPageFrame</name>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="96"/>
        <source>Message Details</source>
        <translation>消息详情</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="98"/>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="100"/>
        <source>Refuse</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="125"/>
        <source>Sure to delete the message?</source>
        <translation>确定删除该消息？</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="140"/>
        <source>Agreed</source>
        <translation>已同意</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/NotifyPageFrame.cpp" line="141"/>
        <source>Refused</source>
        <translation>已拒绝</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <location filename="../Widgets/ProgressDialog.cpp" line="52"/>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <location filename="../Widgets/ProgressDialog.cpp" line="53"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../Network/ClientVersion.cpp" line="20"/>
        <source>Orvo %1</source>
        <translation>Orvo %1</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="32"/>
        <source>The operation is processing, wait please.</source>
        <translation>操作处理中，请稍候。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="33"/>
        <source>Operation succeeded.</source>
        <translation>操作成功。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="34"/>
        <source>Registered failure, account or e-mail has been used.</source>
        <translation>注册失败，账号或邮箱已被使用。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="35"/>
        <source>Verify code error, please re-enter.</source>
        <translation>验证码错误，请重新输入。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="36"/>
        <source>Operation failed. The account does not exist.</source>
        <translation>操作失败，账号不存在。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="37"/>
        <source>Login failed, account or password error.</source>
        <translation>登录失败，账号或密码错误。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="38"/>
        <source>Operation failed. Email error.</source>
        <translation>操作失败，邮箱错误。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="39"/>
        <source>Operation failed. Email has been used.</source>
        <translation>操作失败，邮箱已被使用。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="40"/>
        <source>Registration is frequently in the same IP, and registration is not allowed for one hour.</source>
        <translation>同一IP注册过于频繁，1小时内不允许注册。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="41"/>
        <source>The account can not be logined within 1 hour when the password error reaches 10 times.</source>
        <translation>密码错误已达10次，该账号1小时内无法登录。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="42"/>
        <source>Operation failed. No device or no permissions.</source>
        <translation>操作失败，设备不存在或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="43"/>
        <source>Operation failed. No scene or no permissions</source>
        <translation>操作失败，场景不存在或无权限</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="44"/>
        <source>Operation failed. No scene or no user or no permissions</source>
        <translation>操作失败，场景或用户不存在，或无权限</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="45"/>
        <source>Failed to upload scene because the cloud space is not enough, please delete the old scene.</source>
        <translation>云空间不足，场景上传失败，请删除旧场景。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="46"/>
        <source>Failed to create the device group and the account has already existed.</source>
        <translation>创建设备群组失败，该账号已存在。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="47"/>
        <source>Operation failed. No group or no permissions.</source>
        <translation>操作失败，群组不存在或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="48"/>
        <source>Failed to claim the device! The device is offline or no permissions.</source>
        <translation>认领设备失败！设备离线或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="49"/>
        <source>Failed to claim the device! The password is wrong.</source>
        <translation>认领设备失败！密码错误。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="50"/>
        <source>Operation failed. No group/device or no permissions.</source>
        <translation>操作失败，群组/设备不存在或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="51"/>
        <source>Operation failed. No user/device or no permissions.</source>
        <translation>操作失败，用户/设备不存在或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="52"/>
        <source>Operation failed. No group/user or no permissions.</source>
        <translation>操作失败，群组/用户不存在或无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="53"/>
        <source>Operation failed. No permissions.</source>
        <translation>操作失败，无权限。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="54"/>
        <source>The operation failed, please retry.</source>
        <translation>操作失败，请重试。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="55"/>
        <source>The validation code time out. Please re-get it.</source>
        <translation>验证码已过期，请重新获取。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="56"/>
        <source>The device is not respondin. The device may not support this function.</source>
        <translation>设备无响应，该设备可能不支持此功能。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="57"/>
        <source>Insufficient server resources, retry it later.</source>
        <translation>服务器资源不足，请稍后重试。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="58"/>
        <source>The version of Orvo is too low, please upgrade.</source>
        <translation>Orvo版本过低，请升级。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="59"/>
        <source>Operation failed. The number of users in the group has reached a maximum limit of %1.</source>
        <translation>操作失败，群组内用户数已达上限%1。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="60"/>
        <source>Operation failed. The number of devices in the group has reached a maximum limit of %1.</source>
        <translation>操作失败，群组内设备数已达上限%1。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="61"/>
        <source>Operation failed. The number of groups of this user has reached a maximum limit of %1.</source>
        <translation>操作失败，该用户的群组数已达上限%1。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="62"/>
        <source>Operation failed. The number of users of this scene has reached a maximum limit of %1.</source>
        <translation>操作失败，该场景的用户数已达上限%1。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="63"/>
        <source>Can not delete the scene with alaerm.</source>
        <translation>无法删除含有报警的场景。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="64"/>
        <source>Can not change devices of the scene with alaerm.</source>
        <translation>无法更改含有报警的场景的设备。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="65"/>
        <source>Can not delete the group when there is a device in the group.</source>
        <translation>群组内仍有设备，无法删除该群组。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="66"/>
        <source>Approval.</source>
        <translation>审批通过。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="67"/>
        <source>Approval refused to.</source>
        <translation>审批被拒绝。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="68"/>
        <source>Communication format error!</source>
        <translation>通信格式错误！</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="69"/>
        <source>The user is already in the device group, please do not apply to join again.</source>
        <translation>该用户已在设备群组中，请勿重复申请加入。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="70"/>
        <source>Communication timeout, please check the network.</source>
        <translation>通信超时，请检查网络。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="92"/>
        <source>The server&apos;s name was not found, please check the server address and the network.</source>
        <translation>未找到服务器的名称，请检查服务器地址和网络。</translation>
    </message>
    <message>
        <location filename="../RequestWait.cpp" line="72"/>
        <source>Operation failed. unknown error code: 0x%1</source>
        <translation>操作失败，未知错误码：0x%1</translation>
    </message>
</context>
<context>
    <name>QSplashScreen</name>
    <message>
        <location filename="../Splash.cpp" line="21"/>
        <source>Orvo Cloud makes control easier!</source>
        <translation>Orvo云让控制更简单！</translation>
    </message>
</context>
<context>
    <name>ReconnectPage</name>
    <message>
        <location filename="../GuiView/MainGui/ReconnectPage.cpp" line="41"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/ReconnectPage.cpp" line="73"/>
        <source>Reconnecting server
Please wait</source>
        <translation>正在重连服务器
请稍候</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/ReconnectPage.cpp" line="73"/>
        <source>Reconnecting device
Please wait</source>
        <translation>正在重连设备
请稍候</translation>
    </message>
</context>
<context>
    <name>SceneShareNotify</name>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="25"/>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="27"/>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="31"/>
        <source>Scene Share</source>
        <translation>场景分享</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="32"/>
        <source>The scene is shared for you. Scene name: %1; Permission: %2.</source>
        <translation>向您分享了场景。场景名称：%1；权限：%2。</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="36"/>
        <source>Scene Unshare</source>
        <translation>取消场景分享</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="37"/>
        <source>The scene is unshared for you. Scene name: %1.</source>
        <translation>取消了向您分享的场景。场景名称：%1。</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="40"/>
        <source>Scene Share Permission Modified</source>
        <translation>场景分享权限已修改</translation>
    </message>
    <message>
        <location filename="../Data/SceneShareNotify.cpp" line="41"/>
        <source>Your scene share permissions have been modified. Scene name: %1; Permission: %2.</source>
        <translation>修改了您的场景分享权限。场景名称：%1；权限：%2。</translation>
    </message>
</context>
<context>
    <name>SceneTransferNotify</name>
    <message>
        <location filename="../Data/SceneTransferNotify.cpp" line="24"/>
        <source>Transfer Scene Ownership</source>
        <translation>转让场景</translation>
    </message>
    <message>
        <location filename="../Data/SceneTransferNotify.cpp" line="25"/>
        <source>%1 transfers ownership of the scene: %2 to you.</source>
        <translation>%1将场景%2转让给您。</translation>
    </message>
    <message>
        <location filename="../Data/SceneTransferNotify.cpp" line="27"/>
        <source>Scene delete</source>
        <translation>场景删除</translation>
    </message>
    <message>
        <location filename="../Data/SceneTransferNotify.cpp" line="28"/>
        <source>%1 deletes scene: %2 from the server.</source>
        <translation>%1已从服务器删除场景%2。</translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <location filename="../Widgets/SearchBar.cpp" line="18"/>
        <source>Input Scene Name</source>
        <translation>输入场景名称</translation>
    </message>
</context>
<context>
    <name>SoftwareAboutPage</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>    Version introduce</source>
        <translation>    版本介绍</translation>
    </message>
</context>
<context>
    <name>SoftwareFeedBackPage</name>
    <message>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Feedback(0~%1 characters)</source>
        <translation>意见反馈（0~%1个字符）</translation>
    </message>
    <message>
        <source>Input your suggestion(0~%1 characters)</source>
        <translation>请输入您的建议（0~%1个字符）</translation>
    </message>
    <message>
        <source>You&apos;re offline, please login again.</source>
        <translation>您已离线，请重新登录。</translation>
    </message>
    <message>
        <source>Please write your suggestion.</source>
        <translation>请填写您的建议。</translation>
    </message>
    <message>
        <source>Exceed the limit length: %1.</source>
        <translation>超出长度限制：%1。</translation>
    </message>
    <message>
        <source>Thanks, Your advice has been submitted to the DUNMARSH technology office.</source>
        <translation>谢谢，您的建议已提交至DUNMARSH技术部门。</translation>
    </message>
    <message>
        <source>Failed to submit, retry.</source>
        <translation>提交失败，请重试。</translation>
    </message>
</context>
<context>
    <name>SoftwareHelpPage</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>The help files are not installed.</source>
        <translation>未安装帮助文件。</translation>
    </message>
</context>
<context>
    <name>SystemPushMessage</name>
    <message>
        <location filename="../Data/SystemPushMessage.cpp" line="19"/>
        <source>System Message</source>
        <translation>系统消息</translation>
    </message>
</context>
<context>
    <name>SystemTrayIcon</name>
    <message>
        <location filename="../GuiView/MainGui/SystemTrayIcon.cpp" line="45"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../GuiView/MainGui/SystemTrayIcon.cpp" line="46"/>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>TakePhotoPage</name>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="41"/>
        <source>Autodyne Picture</source>
        <translation>自拍</translation>
    </message>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="45"/>
        <location filename="../Widgets/TakePhotoPage.cpp" line="239"/>
        <source>Back Camera</source>
        <translation>后置摄像头</translation>
    </message>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="82"/>
        <source>No camera found</source>
        <translation>未找到摄像头</translation>
    </message>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="113"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="124"/>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../Widgets/TakePhotoPage.cpp" line="230"/>
        <source>Front Camera</source>
        <translation>前置摄像头</translation>
    </message>
</context>
<context>
    <name>UserAlterHeadPortraitPage</name>
    <message>
        <source>Head Portrait</source>
        <translation>头像</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Selfie</source>
        <translation>自拍</translation>
    </message>
</context>
<context>
    <name>UserAlterPasswordPage</name>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>After you change your password, you should login with your new password.</source>
        <translation>修改密码后，您需要使用新密码登录。</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Please input new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Please input confirm password</source>
        <translation>请输入确认密码</translation>
    </message>
    <message>
        <source>The password length is between %1 and %2.</source>
        <translation>密码长度为%1到%2个字符。</translation>
    </message>
    <message>
        <source>The new and confirmed passwords do not match. Retry it.</source>
        <translation>新密码与确认密码不一致，请重试。</translation>
    </message>
    <message>
        <source>The password is changed. Please login again.</source>
        <translation>密码已修改，请重新登录。</translation>
    </message>
</context>
<context>
    <name>UserAlterSignaturePage</name>
    <message>
        <source>letters, digits, Chinese characters, spaces, line breaks and ~ @ # $ % ^ &amp; * . , _ + -</source>
        <translation>字母、数字、汉字、空格、换行和 ~ @ # $ % ^ &amp; * . , _ + -</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>个性签名</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Signature(0~%1 characters)</source>
        <translation>个性签名（0~%1个字符）</translation>
    </message>
    <message>
        <source>Exceed the limit length: %1.</source>
        <translation>超出长度限制：%1。</translation>
    </message>
    <message>
        <source>The signature length must be less than %1.</source>
        <translation>个性签名长度必须小于%1。</translation>
    </message>
</context>
<context>
    <name>UserInOutGroupNotify</name>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="26"/>
        <source>Quit the Group</source>
        <translation>退出群组</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="28"/>
        <source>The user: %1 has quit the group: %2.</source>
        <translation>用户%1已退出群组%2。</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="30"/>
        <source>You has quit the %2 group.</source>
        <translation>您已退出群组%2。</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="33"/>
        <source>Join the Group</source>
        <translation>加入群组</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="34"/>
        <source>The user: %1 has already joined the group: %2.</source>
        <translation>用户%1已加入群组%2。</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="37"/>
        <source>Remove From the Group</source>
        <translation>移出群组</translation>
    </message>
    <message>
        <location filename="../Data/UserInOutGroupNotify.cpp" line="38"/>
        <source>The user: %1 has been removed from the group: %2.</source>
        <translation>用户%1已被移出群组%2。</translation>
    </message>
</context>
<context>
    <name>UserLoginPage</name>
    <message>
        <source>letters, digits, Chinese characters and ~ @ # $ % ^ &amp; * . _ + -</source>
        <translation>字母、数字、汉字和 ~ @ # $ % ^ &amp; * . _ + -</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="297"/>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="301"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="299"/>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="300"/>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="302"/>
        <source>Remember Password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="303"/>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="304"/>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="305"/>
        <source>Forget Password </source>
        <translation>忘记密码 </translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="345"/>
        <source>The user name can not be empty, input it please.</source>
        <translation>用户名不能为空，请输入。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="347"/>
        <source>The account does not exist.</source>
        <translation>账号不存在。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="349"/>
        <source>The password can not be empty, input it please.</source>
        <translation>密码不能为空，请输入。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="351"/>
        <source>The password error.</source>
        <translation>密码错误。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="477"/>
        <source>Sure to quit?</source>
        <translation>确定退出？</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="602"/>
        <source>Passwords can not be remembered: no secret store of the desktop is reachable.</source>
        <translation>无法记住密码：无法访问桌面系统的密钥存储服务。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="689"/>
        <source>The password was not remembered: the secret store of the desktop did not keep it.</source>
        <translation>密码未被记住：桌面系统的密钥存储服务没有保存它。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="730"/>
        <source>The saved password was not read: the secret store of the desktop did not give it.</source>
        <translation>未读取保存的密码：桌面系统的密钥存储服务没有提供它。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserLoginPage.cpp" line="641"/>
        <source>Sure to remove the account?</source>
        <translation>确定删除该账号？</translation>
    </message>
</context>
<context>
    <name>UserNewRegisterPage</name>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="119"/>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="120"/>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="190"/>
        <source>Account(%1~%2 characters)</source>
        <translation>账号(%1~%2个字符)</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="121"/>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="192"/>
        <source>Password(%1~%2 characters)</source>
        <translation>密码(%1~%2个字符)</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="122"/>
        <source>Verify Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="123"/>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="124"/>
        <source>Verification code(case sensitive), click it to refresh</source>
        <translation>验证码(区分大小写)，点击刷新</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="127"/>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="188"/>
        <source>Account, password and email can not be empty.</source>
        <translation>账号、密码和邮箱不能为空。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="194"/>
        <source>The two passwords failed in comparison, re-input please.</source>
        <translation>两次密码不一致，请重新输入。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="196"/>
        <source>Error email, retry.</source>
        <translation>邮箱错误，请重试。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="198"/>
        <source>Error verification code! Retry.</source>
        <translation>验证码错误！请重试。</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="223"/>
        <source>The account registration is successful</source>
        <translation>账号注册成功</translation>
    </message>
    <message>
        <location filename="../GuiView/PreLoginGui/UserNewRegisterPage.cpp" line="227"/>
        <source>Account or email has been in use. Register fail!</source>
        <translation>账号或邮箱已被使用，注册失败！</translation>
    </message>
</context>
<context>
    <name>UserSettingPage</name>
    <message>
        <source>My Information</source>
        <translation>我的信息</translation>
    </message>
    <message>
        <source>Head Portrait</source>
        <translation>头像</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>个性签名</translation>
    </message>
</context>
<context>
    <name>UserVerifyNewMailPage</name>
    <message>
        <source>Change Email</source>
        <translation>修改邮箱</translation>
    </message>
    <message>
        <source>Sending verify code to your bound email, please wait for a moment.</source>
        <translation>正在向您绑定的邮箱发送验证码，请稍候。</translation>
    </message>
    <message>
        <source>Verify code(case sensitive)</source>
        <translation>验证码（区分大小写）</translation>
    </message>
    <message>
        <source>New Email</source>
        <translation>新邮箱</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>The verify code will expire in 30 minutes.</source>
        <translation>验证码将在30分钟后失效。</translation>
    </message>
    <message>
        <source>Input your verify code please.</source>
        <translation>请输入验证码。</translation>
    </message>
    <message>
        <source>Error email! Check it.</source>
        <translation>邮箱错误！请检查。</translation>
    </message>
    <message>
        <source>Change email successfully.</source>
        <translation>邮箱修改成功。</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;left&quot;&gt;Error. The email has been used and try again in another email.&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;left&quot;&gt;错误，该邮箱已被使用，请换一个邮箱重试。&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AuthContent</name>
    <message>
        <source>Admin</source>
        <translation>群主</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceAuthUserDelegate</name>
    <message>
        <source>[Online]</source>
        <translation>[在线]</translation>
    </message>
    <message>
        <source>[Offline]</source>
        <translation>[离线]</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceDelegate</name>
    <message>
        <source>[Online]</source>
        <translation>[在线]</translation>
    </message>
    <message>
        <source>[Offline]</source>
        <translation>[离线]</translation>
    </message>
</context>
<context>
    <name>DGroupUserDelegate</name>
    <message>
        <source>[Online]</source>
        <translation>[在线]</translation>
    </message>
    <message>
        <source>[Offline]</source>
        <translation>[离线]</translation>
    </message>
</context>
<context>
    <name>GroupUserAuthDeviceDelegate</name>
    <message>
        <source>[Online]</source>
        <translation>[在线]</translation>
    </message>
    <message>
        <source>[Offline]</source>
        <translation>[离线]</translation>
    </message>
</context>
<context>
    <name>MyDGroupDelegate</name>
    <message>
        <source>Group: </source>
        <translation>群组：</translation>
    </message>
</context>
<context>
    <name>MyDeviceDelegate</name>
    <message>
        <source>[Online]</source>
        <translation>[在线]</translation>
    </message>
    <message>
        <source>[Offline]</source>
        <translation>[离线]</translation>
    </message>
    <message>
        <source>Group: </source>
        <translation>群组：</translation>
    </message>
</context>
<context>
    <name>MyDeviceInfoPage</name>
    <message>
        <source>Device Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>群组</translation>
    </message>
</context>
<context>
    <name>MyDeviceListWidget</name>
    <message>
        <source>digits</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>Auto Run: YES (Click me)</source>
        <translation>自动运行：是（点击切换）</translation>
    </message>
    <message>
        <source>Auto Run: NO (Click me)</source>
        <translation>自动运行：否（点击切换）</translation>
    </message>
    <message>
        <source>No Devices</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>My Devices</source>
        <translation>我的设备</translation>
    </message>
    <message>
        <source>My Devices(%1/%2)</source>
        <translation>我的设备(%1/%2)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>End Remote Prg(%1)</source>
        <translation>结束远程编程(%1)</translation>
    </message>
    <message>
        <source>Start Remote Program</source>
        <translation>开始远程编程</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Batch removal</source>
        <translation>批量移除</translation>
    </message>
    <message>
        <source>You should stop the device&apos;s remote programming first.</source>
        <translation>请先停止该设备的远程编程。</translation>
    </message>
    <message>
        <source>Remove successfully.</source>
        <translation>移除成功。</translation>
    </message>
    <message>
        <source>An offline device can not start remote programming.</source>
        <translation>离线设备不能启动远程编程。</translation>
    </message>
    <message>
        <source>%1 devices are allowed to start remote programming at most.</source>
        <translation>最多允许%1台设备启动远程编程。</translation>
    </message>
    <message>
        <source>No valid port.</source>
        <translation>没有可用的端口。</translation>
    </message>
    <message>
        <source>The port is occupied. Can&apos;t start remote programming in two processes at the same time.</source>
        <translation>端口已被占用，不能在两个进程中同时启动远程编程。</translation>
    </message>
    <message>
        <source>No device online to start remote programming.</source>
        <translation>没有在线设备可以启动远程编程。</translation>
    </message>
    <message>
        <source>Be sure to stop remote programming of all online devices?</source>
        <translation>确定要停止所有在线设备的远程编程吗？</translation>
    </message>
    <message>
        <source>Be sure to start remote programming of all online devices?
 Input Local Port:</source>
        <translation>确定要启动所有在线设备的远程编程吗？
 输入本地端口：</translation>
    </message>
    <message>
        <source>The valid port is between %1 and %2.</source>
        <translation>有效端口范围为%1到%2。</translation>
    </message>
</context>
<context>
    <name>MyDeviceRemoveListWidget</name>
    <message>
        <source>My Devices(%1/%2)</source>
        <translation>我的设备(%1/%2)</translation>
    </message>
    <message>
        <source>Remove Devices(%1/%2)</source>
        <translation>移除设备(%1/%2)</translation>
    </message>
    <message>
        <source>My Devices(%1)</source>
        <translation>我的设备(%1)</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
</context>
<context>
    <name>MyDeviceRemovePage</name>
    <message>
        <source>Remove Device</source>
        <translation>移除设备</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>全不选</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select devices, please.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>Remove devices successfully.</source>
        <translation>移除设备成功。</translation>
    </message>
</context>
<context>
    <name>PagedListWidget</name>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>RemoteDeviceDelegate</name>
    <message>
        <source>Group: </source>
        <translation>群组：</translation>
    </message>
</context>
<context>
    <name>VersionCheck</name>
    <message>
        <location filename="../GuiView/SettingGui/VersionCheck.cpp" line="78"/>
        <source>Check Error</source>
        <translation>检查出错</translation>
    </message>
</context>
<context>
    <name>LocalDeviceListWidget</name>
    <message>
        <source>Local devices(Only support GX7105)</source>
        <translation>本地设备（仅支持GX7105）</translation>
    </message>
    <message>
        <source>Local IP：
%1</source>
        <translation>本机IP：
%1</translation>
    </message>
</context>
<context>
    <name>AddressValidation</name>
    <message>
        <source>Invaild IP.</source>
        <translation>无效的IP。</translation>
    </message>
    <message>
        <source>Invaild subnet mask.</source>
        <translation>无效的子网掩码。</translation>
    </message>
    <message>
        <source>The subnet mask is invalid for the specified IP.</source>
        <translation>子网掩码对指定的IP无效。</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. All of the bytes in the host address section of the IP address are set to 0. Please enter a valid IP address and subnet mask combination.</source>
        <translation>IP地址和子网掩码的组合无效。IP地址中主机地址部分的所有字节都为0。请输入有效的IP地址和子网掩码组合。</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. All of the bytes in the host address section of the IP address are set to 1. Please enter a valid IP address and subnet mask combination.</source>
        <translation>IP地址和子网掩码的组合无效。IP地址中主机地址部分的所有字节都为1。请输入有效的IP地址和子网掩码组合。</translation>
    </message>
    <message>
        <source>Invalid gateway.</source>
        <translation>无效的网关。</translation>
    </message>
    <message>
        <source>The gateway is invalid for the specified IP.</source>
        <translation>网关对指定的IP无效。</translation>
    </message>
    <message>
        <source>Invalid DNS.</source>
        <translation>无效的DNS。</translation>
    </message>
</context>
<context>
    <name>LocalDeviceInfoPage</name>
    <message>
        <source>Can not connect to WIFI model!</source>
        <translation>无法连接到WIFI模块！</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Operation failed. The password error.</source>
        <translation>操作失败，密码错误。</translation>
    </message>
    <message>
        <source>Local Devices Config</source>
        <translation>本地设备配置</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
    <message>
        <source>WLAN</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>MTCP</source>
        <translation>MTCP</translation>
    </message>
    <message>
        <source>WIFI: </source>
        <translation>WIFI：</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Work Mode: </source>
        <translation>工作模式：</translation>
    </message>
    <message>
        <source>AP</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>STA</source>
        <translation>STA</translation>
    </message>
    <message>
        <source>Encrypt: </source>
        <translation>加密：</translation>
    </message>
    <message>
        <source>SSID: </source>
        <translation>SSID：</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>DHCP: </source>
        <translation>DHCP：</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>动态</translation>
    </message>
    <message>
        <source>Static </source>
        <translation>静态</translation>
    </message>
    <message>
        <source>IP: </source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Mask: </source>
        <translation>掩码：</translation>
    </message>
    <message>
        <source>DNS: </source>
        <translation>DNS：</translation>
    </message>
    <message>
        <source>Alt DNS: </source>
        <translation>备用DNS：</translation>
    </message>
    <message>
        <source>Gateway: </source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>Device Name: </source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>Group Name: </source>
        <translation>群组名称：</translation>
    </message>
    <message>
        <source>Old Password: </source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>New Password: </source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Verify Password: </source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Input when need change</source>
        <translation>需要修改时输入</translation>
    </message>
    <message>
        <source>Sever Domain: </source>
        <translation>服务器域名：</translation>
    </message>
    <message>
        <source>Alt Domain: </source>
        <translation>备用域名：</translation>
    </message>
    <message>
        <source>Server Port: </source>
        <translation>服务器端口：</translation>
    </message>
    <message>
        <source>Reset Device Password</source>
        <translation>重置设备密码</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Recently</source>
        <translation>最近</translation>
    </message>
    <message>
        <source>Modbus TCP Port: </source>
        <translation>Modbus TCP端口：</translation>
    </message>
    <message>
        <source>RS485 Baud Rate: </source>
        <translation>RS485波特率：</translation>
    </message>
    <message>
        <source>RS485 Data Bits: </source>
        <translation>RS485数据位：</translation>
    </message>
    <message>
        <source>RS485 Stop Bits:</source>
        <translation>RS485停止位：</translation>
    </message>
    <message>
        <source>RS485 Parity: </source>
        <translation>RS485校验：</translation>
    </message>
    <message>
        <source>reading status...</source>
        <translation>正在读取状态...</translation>
    </message>
    <message>
        <source>SSID can not be empty.</source>
        <translation>SSID不能为空。</translation>
    </message>
    <message>
        <source>The AP password length can not be less than 8.</source>
        <translation>AP密码长度不能少于8位。</translation>
    </message>
    <message>
        <source>Modify the general parameter will restart the device. Are you sure to continue?</source>
        <translation>修改常规参数将重启设备，确定继续吗？</translation>
    </message>
    <message>
        <source>The device name can not be empty.</source>
        <translation>设备名称不能为空。</translation>
    </message>
    <message>
        <source>The length of group name must be %1~%2.</source>
        <translation>群组名称长度必须为%1~%2。</translation>
    </message>
    <message>
        <source>Old and new passwords can not be the same.</source>
        <translation>新旧密码不能相同。</translation>
    </message>
    <message>
        <source>The new password verification failed.</source>
        <translation>新密码确认失败。</translation>
    </message>
    <message>
        <source>To change the password, you must enter the correct old password.</source>
        <translation>要修改密码，必须输入正确的旧密码。</translation>
    </message>
    <message>
        <source>Modify the parameters of the remote device?</source>
        <translation>修改远程设备的参数吗？</translation>
    </message>
    <message>
        <source>Connect to another WIFI?</source>
        <translation>连接到其他WIFI吗？</translation>
    </message>
    <message>
        <source>MODBUS TCP port can not be empty.</source>
        <translation>MODBUS TCP端口不能为空。</translation>
    </message>
    <message>
        <source>MODBUS TCP port can not be 23, 53 and 36350.</source>
        <translation>MODBUS TCP端口不能为23、53和36350。</translation>
    </message>
    <message>
        <source>Modify the parameters of MODBUS TCP?</source>
        <translation>修改MODBUS TCP的参数吗？</translation>
    </message>
    <message>
        <source>When the operation is successful, the device will restart and the password will reset. Continue?</source>
        <translation>操作成功后设备将重启，密码将被重置。继续吗？</translation>
    </message>
    <message>
        <source>Save setting to file, please wait!</source>
        <translation>正在保存设置到文件，请稍候！</translation>
    </message>
    <message>
        <source>Getting AP list nearby, please wait!</source>
        <translation>正在获取附近的AP列表，请稍候！</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>signal intensity: %1</source>
        <translation>信号强度：%1</translation>
    </message>
    <message>
        <source>Loading setting from file, please wait!</source>
        <translation>正在从文件加载设置，请稍候！</translation>
    </message>
    <message>
        <source>Connecting to selected AP, please wait!</source>
        <translation>正在连接所选AP，请稍候！</translation>
    </message>
</context>
<context>
    <name>RemoteProgramPage</name>
    <message>
        <source>Start Remote Program</source>
        <translation>启动远程编程</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Protocol: </source>
        <translation>协议：</translation>
    </message>
    <message>
        <source>Local Port:</source>
        <translation>本地端口：</translation>
    </message>
    <message>
        <source>Protocol(COM):</source>
        <translation>协议(串口)：</translation>
    </message>
    <message>
        <source>COM: </source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>Baud Rate: </source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Data Bits: </source>
        <translation>数据位：</translation>
    </message>
    <message>
        <source>Stop Bits:</source>
        <translation>停止位：</translation>
    </message>
    <message>
        <source>Parity: </source>
        <translation>校验：</translation>
    </message>
    <message>
        <source>Start Serial Port RP </source>
        <translation>启动串口远程编程</translation>
    </message>
    <message>
        <source>HMI Firmware Update</source>
        <translation>HMI固件升级</translation>
    </message>
    <message>
        <source>Start Remote Programing</source>
        <translation>启动远程编程</translation>
    </message>
    <message>
        <source>An offline device can not start remote programming.</source>
        <translation>离线设备不能启动远程编程。</translation>
    </message>
    <message>
        <source>The valid port is between %1 and %2.</source>
        <translation>有效端口范围为%1到%2。</translation>
    </message>
    <message>
        <source>The port is in use.</source>
        <translation>该端口已被占用。</translation>
    </message>
    <message>
        <source>The serial port remote programming has been opened!</source>
        <translation>串口远程编程已打开！</translation>
    </message>
    <message>
        <source>Open serial port fail! Retry it.</source>
        <translation>打开串口失败！请重试。</translation>
    </message>
    <message>
        <source>The valid port for HMI firmware upgrade is 3636.</source>
        <translation>HMI固件升级的有效端口为3636。</translation>
    </message>
    <message>
        <source>The port for HMI firmware upgrade has been opened!</source>
        <translation>HMI固件升级端口已打开！</translation>
    </message>
</context>
<context>
    <name>AddDGroupPage</name>
    <message>
        <source>Add Group</source>
        <translation>添加群组</translation>
    </message>
    <message>
        <source>Search Group</source>
        <translation>搜索群组</translation>
    </message>
    <message>
        <source>Create Group</source>
        <translation>创建群组</translation>
    </message>
</context>
<context>
    <name>AddProjectPage</name>
    <message>
        <source>Add scene successfully, but the folder it came from could not be saved for the next choice.</source>
        <translation>添加场景成功，但未能保存场景所在的文件夹供下次选择。</translation>
    </message>
    <message>
        <source>Received the scene %1. It is listed among the local scenes.</source>
        <translation>已接收场景%1，已列入本地场景。</translation>
    </message>
    <message>
        <source>any character but / \ : * ? &quot; &lt; &gt; |</source>
        <translation>除 / \ : * ? &quot; &lt; &gt; | 以外的任意字符</translation>
    </message>
    <message>
        <source>Add Scene</source>
        <translation>添加场景</translation>
    </message>
    <message>
        <source>Select scene file(the compiled file)</source>
        <translation>选择场景文件(编译后的文件)</translation>
    </message>
    <message>
        <source>Allow to receive files</source>
        <translation>允许接收文件</translation>
    </message>
    <message>
        <source>Add Local Scene</source>
        <translation>添加本地场景</translation>
    </message>
    <message>
        <source>scene file(*.hmidb)</source>
        <translation>场景文件(*.hmidb)</translation>
    </message>
    <message>
        <source>The project file is incomplete. Please recompile it and try it again.</source>
        <translation>工程文件不完整，请重新编译后再试。</translation>
    </message>
    <message>
        <source>The project folder name is too long. Please make sure it is within 32 characters.</source>
        <translation>工程文件夹名称过长，请确保在32个字符以内。</translation>
    </message>
    <message>
        <source>The scene name cannot begin with or end with &quot;.&quot; . Please modify the file name.</source>
        <translation>场景名称不能以&quot;.&quot;开头或结尾，请修改文件名。</translation>
    </message>
    <message>
        <source>The scene(%1) already exists. Please modify the file name.</source>
        <translation>场景(%1)已存在，请修改文件名。</translation>
    </message>
    <message>
        <source>Failed to save scene.</source>
        <translation>保存场景失败。</translation>
    </message>
    <message>
        <source>Add scene successfully.</source>
        <translation>添加场景成功。</translation>
    </message>
    <message>
        <source>The port is in use. Please do not start multiple local transfer at the same time.</source>
        <translation>端口已被占用，请不要同时启动多个本地传输。</translation>
    </message>
</context>
<context>
    <name>CAlarmMonitorSetting</name>
    <message>
        <source>Alarm Monitor Setting</source>
        <translation>报警监控设置</translation>
    </message>
    <message>
        <source>Select Alarm</source>
        <translation>选择报警</translation>
    </message>
    <message>
        <source>Alarm Sending Mode Setting</source>
        <translation>报警发送方式设置</translation>
    </message>
    <message>
        <source>Select Alarm: </source>
        <translation>选择报警：</translation>
    </message>
    <message>
        <source>Sending Mode: </source>
        <translation>发送方式：</translation>
    </message>
    <message>
        <source>Alarms generated and released</source>
        <translation>报警产生和解除</translation>
    </message>
    <message>
        <source>Sending Cycle Time: </source>
        <translation>发送周期：</translation>
    </message>
    <message>
        <source>Cycle Time For Sending</source>
        <translation>发送周期</translation>
    </message>
    <message>
        <source>Receive alarm by Wechat </source>
        <translation>通过微信接收报警 </translation>
    </message>
    <message>
        <source>Please click to set the WeChat phone number</source>
        <translation>请点击设置微信手机号</translation>
    </message>
    <message>
        <source>No WeChat phone number is currently being added</source>
        <translation>当前未添加微信手机号</translation>
    </message>
    <message>
        <source>Receive alarm by short messages</source>
        <translation>通过短信接收报警</translation>
    </message>
    <message>
        <source>Phone number %1</source>
        <translation>手机号%1</translation>
    </message>
    <message>
        <source>Please scan the QR code to use Wechat alarm. The phone number bound by Wechat must be consistent with the one in the above text field. If the phone number has been bound before, this step can be omitted. </source>
        <translation>请扫描二维码使用微信报警。微信绑定的手机号必须与上面文本框中的一致。如果之前已绑定该手机号，可省略此步骤。</translation>
    </message>
    <message>
        <source>The alarm that has been monitored</source>
        <translation>已监控的报警</translation>
    </message>
    <message>
        <source>Start Alarm Monitor</source>
        <translation>启动报警监控</translation>
    </message>
    <message>
        <source>Stop Alarm Monitor</source>
        <translation>停止报警监控</translation>
    </message>
    <message>
        <source>%1: ID=%2,%3</source>
        <translation>%1：ID=%2，%3</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>No alarms selected or not confirm the alarms, please check.</source>
        <translation>未选择报警或未确认报警，请检查。</translation>
    </message>
    <message>
        <source>The phone number for wechart is invalid.</source>
        <translation>微信手机号无效。</translation>
    </message>
    <message>
        <source>Get driver type err.</source>
        <translation>获取驱动类型出错。</translation>
    </message>
    <message>
        <source>Start alarm monitoring success.</source>
        <translation>启动报警监控成功。</translation>
    </message>
    <message>
        <source>Stop alarm monitoring success.</source>
        <translation>停止报警监控成功。</translation>
    </message>
</context>
<context>
    <name>CAlarmMonitorVarListPage</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Alarms(%1)</source>
        <translation>报警(%1)</translation>
    </message>
    <message>
        <source>Alarms(%1/%2)</source>
        <translation>报警(%1/%2)</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
</context>
<context>
    <name>CSelectAlarmVarPage</name>
    <message>
        <source>Select Alarm</source>
        <translation>选择报警</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>You can only choose 16 alarms at most.</source>
        <translation>最多只能选择16个报警。</translation>
    </message>
    <message>
        <source>Choose a alarm, please.</source>
        <translation>请选择报警。</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>全不选</translation>
    </message>
</context>
<context>
    <name>DGroupAddManagerPage</name>
    <message>
        <source>Transfer Group Ownership</source>
        <translation>转让群组</translation>
    </message>
    <message>
        <source>Confirm to transfer ownership of the group to the manager: %1?</source>
        <translation>确认将群组所有权转让给管理员：%1？</translation>
    </message>
    <message>
        <source>The group ownership transfer request is sent successfully, please waiting for approval.</source>
        <translation>群组所有权转让请求已发送，请等待审批。</translation>
    </message>
</context>
<context>
    <name>DGroupAlterDescribePage</name>
    <message>
        <source>Group Description</source>
        <translation>群组描述</translation>
    </message>
    <message>
        <source>Group description(0~%1 characters)</source>
        <translation>群组描述(0~%1个字符)</translation>
    </message>
    <message>
        <source>Group description length must less than %1.</source>
        <translation>群组描述长度必须小于%1。</translation>
    </message>
    <message>
        <source>Group description length must be between %1 and %2.</source>
        <translation>群组描述长度必须在%1到%2之间。</translation>
    </message>
    <message>
        <source>Modify the group description successfully.</source>
        <translation>修改群组描述成功。</translation>
    </message>
</context>
<context>
    <name>DGroupAlterRemarksPage</name>
    <message>
        <source>Group Remark</source>
        <translation>群组备注</translation>
    </message>
    <message>
        <source>Group remark(0~%1 characters)</source>
        <translation>群组备注(0~%1个字符)</translation>
    </message>
    <message>
        <source>Exceed the limit length: %1.</source>
        <translation>超出长度限制：%1。</translation>
    </message>
    <message>
        <source>Group remark length must less than %1.</source>
        <translation>群组备注长度必须小于%1。</translation>
    </message>
    <message>
        <source>Modify group remark successfully</source>
        <translation>修改群组备注成功</translation>
    </message>
</context>
<context>
    <name>DGroupAlterTextPage</name>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
</context>
<context>
    <name>DGroupAudioSettingsPage</name>
    <message>
        <source>Device Offline Audio Function Settings</source>
        <translation>设备离线音频功能设置</translation>
    </message>
    <message>
        <source>Turn on audio function</source>
        <translation>开启音频功能</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Select Audio File</source>
        <translation>选择音频文件</translation>
    </message>
</context>
<context>
    <name>DGroupAuthorizePage</name>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>全不选</translation>
    </message>
</context>
<context>
    <name>DGroupClaimDevicePage</name>
    <message>
        <source>Device Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>The device has been claimed, click to return.</source>
        <translation>设备已被认领，点击返回。</translation>
    </message>
    <message>
        <source>Device Claim</source>
        <translation>设备认领</translation>
    </message>
</context>
<context>
    <name>DGroupClaimDevicePwdPage</name>
    <message>
        <source>Device Claim</source>
        <translation>设备认领</translation>
    </message>
    <message>
        <source>Input the device password</source>
        <translation>输入设备密码</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Verifying...</source>
        <translation>正在验证...</translation>
    </message>
    <message>
        <source>Claiming device successfully.</source>
        <translation>认领设备成功。</translation>
    </message>
    <message>
        <source>Verifying the device password is timeout.</source>
        <translation>验证设备密码超时。</translation>
    </message>
</context>
<context>
    <name>DGroupCreatePage</name>
    <message>
        <source>Create Group</source>
        <translation>创建群组</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Group name(%1~%2 characters)</source>
        <translation>群组名称(%1~%2个字符)</translation>
    </message>
    <message>
        <source>Group description(0~%1 characters)</source>
        <translation>群组描述(0~%1个字符)</translation>
    </message>
    <message>
        <source>Exceed the limit length: %1.</source>
        <translation>超出长度限制：%1。</translation>
    </message>
    <message>
        <source>Group name length must be between %1 and %2.</source>
        <translation>群组名称长度必须在%1到%2之间。</translation>
    </message>
    <message>
        <source>Group description length must be between %1 and %2.</source>
        <translation>群组描述长度必须在%1到%2之间。</translation>
    </message>
</context>
<context>
    <name>DGroupCreateSuccessedPage</name>
    <message>
        <source>Group Information</source>
        <translation>群组信息</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID：</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DGroupDelDevicePage</name>
    <message>
        <source>Remove Device</source>
        <translation>移除设备</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>全不选</translation>
    </message>
    <message>
        <source>Select devices, please.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>Remove successfully.The device to be added to the system can only be re-registered or transferred.</source>
        <translation>移除成功。该设备只能通过重新注册或转移再加入系统。</translation>
    </message>
</context>
<context>
    <name>DGroupDeleteDeviceListWidget</name>
    <message>
        <source>Group Devices(%1/%2)</source>
        <translation>群组设备(%1/%2)</translation>
    </message>
    <message>
        <source>Remove Devices(%1/%2)</source>
        <translation>移除设备(%1/%2)</translation>
    </message>
    <message>
        <source>Group Devices(%1)</source>
        <translation>群组设备(%1)</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
</context>
<context>
    <name>DGroupDeleteVerifyPage</name>
    <message>
        <source>Verification</source>
        <translation>验证</translation>
    </message>
    <message>
        <source>Input the verify code. Click right to refresh.</source>
        <translation>输入验证码，点击右侧刷新。</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Verify code error.</source>
        <translation>验证码错误。</translation>
    </message>
    <message>
        <source>Delete the group successfully.</source>
        <translation>删除群组成功。</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceAddUserPage</name>
    <message>
        <source>Add Users</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please select users to add!</source>
        <translation>请选择要添加的用户！</translation>
    </message>
    <message>
        <source>Add users successfully!</source>
        <translation>添加用户成功！</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceAuthUserListWidget</name>
    <message>
        <source>Belongs to the user(%1/%2)</source>
        <translation>所属用户(%1/%2)</translation>
    </message>
    <message>
        <source>Belongs to the users(%1/%2)</source>
        <translation>所属用户(%1/%2)</translation>
    </message>
    <message>
        <source>Input the user&apos;s name</source>
        <translation>输入用户名</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceDelUserPage</name>
    <message>
        <source>Delete Users</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Please select the users to delete!</source>
        <translation>请选择要删除的用户！</translation>
    </message>
    <message>
        <source>Delete users successfully!</source>
        <translation>删除用户成功！</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceDetailPage</name>
    <message>
        <source>Device Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID：</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceListWidget</name>
    <message>
        <source>Devices(%1/%2)</source>
        <translation>设备(%1/%2)</translation>
    </message>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
    <message>
        <source>Claim Device</source>
        <translation>认领设备</translation>
    </message>
    <message>
        <source>Authorize</source>
        <translation>授权</translation>
    </message>
    <message>
        <source>Deauthorize</source>
        <translation>取消授权</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Batch Removal</source>
        <translation>批量移除</translation>
    </message>
    <message>
        <source>Remove successfully.The device to be added to the system can only be re-registered or transferred.</source>
        <translation>移除成功。该设备只能通过重新注册或转移再加入系统。</translation>
    </message>
</context>
<context>
    <name>DGroupDeviceUnAuthUserListWidget</name>
    <message>
        <source>Add users(%1/%2)</source>
        <translation>添加用户(%1/%2)</translation>
    </message>
    <message>
        <source>Input user&apos;s name</source>
        <translation>输入用户名</translation>
    </message>
</context>
<context>
    <name>DGroupInviteUserPage</name>
    <message>
        <source>User Information</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>个性签名</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>邀请</translation>
    </message>
    <message>
        <source>Account: </source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>The invitation was sent successfully.</source>
        <translation>邀请已发送。</translation>
    </message>
</context>
<context>
    <name>DGroupJoinPage</name>
    <message>
        <source>Group Information</source>
        <translation>群组信息</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>Send the request failed, please retry.</source>
        <translation>发送请求失败，请重试。</translation>
    </message>
</context>
<context>
    <name>DGroupManagementPage</name>
    <message>
        <source>Group Information</source>
        <translation>群组信息</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>群组：</translation>
    </message>
</context>
<context>
    <name>DGroupMemberListPage</name>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Transfer Group Ownership</source>
        <translation>转让群组</translation>
    </message>
    <message>
        <source>Dissolve Group</source>
        <translation>解散群组</translation>
    </message>
    <message>
        <source>Quit Group</source>
        <translation>退出群组</translation>
    </message>
    <message>
        <source>Device Transfer</source>
        <translation>设备转移</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>Group Member List</source>
        <translation>群组成员列表</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>群组：</translation>
    </message>
    <message>
        <source>Quit the group?</source>
        <translation>退出该群组？</translation>
    </message>
    <message>
        <source>The group which owns devices can not be dissolved.</source>
        <translation>拥有设备的群组不能解散。</translation>
    </message>
</context>
<context>
    <name>DGroupSearchPage</name>
    <message>
        <source>letters, digits and ~ @ # $ % ^ &amp; * . _ + -</source>
        <translation>字母、数字和 ~ @ # $ % ^ &amp; * . _ + -</translation>
    </message>
    <message>
        <source>Search Group</source>
        <translation>搜索群组</translation>
    </message>
    <message>
        <source>Group(Exact search)</source>
        <translation>群组(精确搜索)</translation>
    </message>
    <message>
        <source>No groups were searched.</source>
        <translation>未搜索到群组。</translation>
    </message>
</context>
<context>
    <name>DGroupSearchResultPage</name>
    <message>
        <source>Search Result</source>
        <translation>搜索结果</translation>
    </message>
</context>
<context>
    <name>DGroupSearchUserPage</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Please input user account</source>
        <translation>请输入用户账号</translation>
    </message>
    <message>
        <source>Please input user account.</source>
        <translation>请输入用户账号。</translation>
    </message>
    <message>
        <source>No users were searched.</source>
        <translation>未搜索到用户。</translation>
    </message>
    <message>
        <source>The user has been a member of this group.</source>
        <translation>该用户已是本群组成员。</translation>
    </message>
</context>
<context>
    <name>DGroupSetManagerPage</name>
    <message>
        <source> Authority Management</source>
        <translation> 权限管理</translation>
    </message>
    <message>
        <source>Set manager successfully.</source>
        <translation>设置管理员成功。</translation>
    </message>
    <message>
        <source>Revoke manager successfully.</source>
        <translation>撤销管理员成功。</translation>
    </message>
    <message>
        <source>Are you sure to remove the users from the group?</source>
        <translation>确定要将这些用户移出群组吗？</translation>
    </message>
    <message>
        <source>Remove the users successfully</source>
        <translation>移除用户成功</translation>
    </message>
</context>
<context>
    <name>DGroupTransferDeviceListWidget</name>
    <message>
        <source>Transferable Devices(%1/%2)</source>
        <translation>可转移设备(%1/%2)</translation>
    </message>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
    <message>
        <source>Transfer device sent successfully.</source>
        <translation>设备转移请求已发送。</translation>
    </message>
</context>
<context>
    <name>DGroupTransferDevicePage</name>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Transfer Devices</source>
        <translation>转移设备</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>全不选</translation>
    </message>
    <message>
        <source>Select devices, please.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>You can not transfer more than 50 devices at one time.</source>
        <translation>一次最多只能转移50台设备。</translation>
    </message>
</context>
<context>
    <name>DGroupTransferSearchPage</name>
    <message>
        <source>Transfer to Group</source>
        <translation>转移到群组</translation>
    </message>
    <message>
        <source>Group&apos;s name(Only accurate search is supported)</source>
        <translation>群组名称(仅支持精确搜索)</translation>
    </message>
    <message>
        <source>Input group&apos;s name</source>
        <translation>输入群组名称</translation>
    </message>
    <message>
        <source>Can not be transferred to the group which they belong to.</source>
        <translation>不能转移到设备所属的群组。</translation>
    </message>
    <message>
        <source>No groups were searched.</source>
        <translation>未搜索到群组。</translation>
    </message>
</context>
<context>
    <name>DGroupTransferSearchResultPage</name>
    <message>
        <source>Group Information</source>
        <translation>群组信息</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Devices Transfer</source>
        <translation>设备转移</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID：</translation>
    </message>
</context>
<context>
    <name>DGroupUserAddDevicePage</name>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select devices, please.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>Add devices successfully.</source>
        <translation>添加设备成功。</translation>
    </message>
</context>
<context>
    <name>DGroupUserAuthDeviceListWidget</name>
    <message>
        <source>Owned Devices(%1/%2)</source>
        <translation>拥有的设备(%1/%2)</translation>
    </message>
    <message>
        <source>Delete Devices(%1/%2)</source>
        <translation>删除设备(%1/%2)</translation>
    </message>
    <message>
        <source>Owned Devices(%1)</source>
        <translation>拥有的设备(%1)</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
</context>
<context>
    <name>DGroupUserDelDevicePage</name>
    <message>
        <source>Delete Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select devices, please.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>Delete devices successfully.</source>
        <translation>删除设备成功。</translation>
    </message>
</context>
<context>
    <name>DGroupUserDetailPage</name>
    <message>
        <source>User Information</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>个性签名</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>权限</translation>
    </message>
</context>
<context>
    <name>DGroupUserListWidget</name>
    <message>
        <source>Authorize</source>
        <translation>授权</translation>
    </message>
    <message>
        <source>Deauthorize</source>
        <translation>取消授权</translation>
    </message>
    <message>
        <source>Revoke Manager</source>
        <translation>撤销管理员</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>移出群组</translation>
    </message>
    <message>
        <source>Set Manager</source>
        <translation>设为管理员</translation>
    </message>
    <message>
        <source>Managers(%1/%2)</source>
        <translation>管理员(%1/%2)</translation>
    </message>
    <message>
        <source>Users(%1/%2)</source>
        <translation>用户(%1/%2)</translation>
    </message>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Input user&apos;s name</source>
        <translation>输入用户名</translation>
    </message>
</context>
<context>
    <name>DGroupUserUnAuthDeviceListWidget</name>
    <message>
        <source>Add Devices(%1/%2)</source>
        <translation>添加设备(%1/%2)</translation>
    </message>
    <message>
        <source>Add Devices(%2) for User %1</source>
        <translation>为用户%1添加设备(%2)</translation>
    </message>
    <message>
        <source>Input device&apos;s name</source>
        <translation>请输入设备名称</translation>
    </message>
</context>
<context>
    <name>DownLoadAndUploadScenes</name>
    <message>
        <source>The folder is empty.</source>
        <translation>文件夹为空。</translation>
    </message>
    <message>
        <source>The url list is empty.</source>
        <translation>地址列表为空。</translation>
    </message>
    <message>
        <source>Failed to upload scene. Please try again later.</source>
        <translation>上传场景失败，请稍后再试。</translation>
    </message>
    <message>
        <source>Upload file error. Network error.</source>
        <translation>上传文件出错，网络错误。</translation>
    </message>
    <message>
        <source>Offline! Failed to download secne. </source>
        <translation>离线！下载场景失败。</translation>
    </message>
    <message>
        <source>This scene does not exist or you have no permissions.</source>
        <translation>该场景不存在或您没有权限。</translation>
    </message>
    <message>
        <source>Download file error. Network error.</source>
        <translation>下载文件出错，网络错误。</translation>
    </message>
</context>
<context>
    <name>DownloadManager</name>
    <message>
        <source>Download file %1 error.</source>
        <translation>下载文件%1出错。</translation>
    </message>
    <message>
        <source>Download file error. Network error.</source>
        <translation>下载文件出错，网络错误。</translation>
    </message>
    <message>
        <source>Download file error. Network timeout.</source>
        <translation>下载文件出错，网络超时。</translation>
    </message>
</context>
<context>
    <name>FindUserPage</name>
    <message>
        <source>Add shared users</source>
        <translation>添加共享用户</translation>
    </message>
    <message>
        <source>Input user&apos;s account</source>
        <translation>输入用户账号</translation>
    </message>
    <message>
        <source>Permission(click to modify):
ReadOnly</source>
        <translation>权限(点击修改)：
只读</translation>
    </message>
    <message>
        <source>Permission(click to modify):
ReadWrite</source>
        <translation>权限(点击修改)：
读写</translation>
    </message>
    <message>
        <source>Input user&apos;s account!</source>
        <translation>请输入用户账号！</translation>
    </message>
    <message>
        <source>Can not share to yourself.</source>
        <translation>不能共享给自己。</translation>
    </message>
    <message>
        <source>Already shared to the user.</source>
        <translation>已共享给该用户。</translation>
    </message>
    <message>
        <source>Share the scene to him/her?</source>
        <translation>将场景共享给该用户？</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>The scene hasn&apos;t been uploaded yet!</source>
        <translation>场景尚未上传！</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>All Scenes: %1</source>
        <translation>全部场景：%1</translation>
    </message>
    <message>
        <source>Remote Scenes: %1</source>
        <translation>远程场景：%1</translation>
    </message>
    <message>
        <source>Shared Scenes: %1</source>
        <translation>共享场景：%1</translation>
    </message>
    <message>
        <source>Alarm Scenes: %1</source>
        <translation>报警场景：%1</translation>
    </message>
    <message>
        <source>All Scenes</source>
        <translation>全部场景</translation>
    </message>
    <message>
        <source>The scene name can not be empty.</source>
        <translation>场景名称不能为空。</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <source>Hello～</source>
        <translation>您好～</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Input Scene Name</source>
        <translation>输入场景名称</translation>
    </message>
    <message>
        <source>The scene is corrupted and it will be deleted from the list.</source>
        <translation>该场景已损坏，将从列表中删除。</translation>
    </message>
    <message>
        <source>Get scene information failed,please check whether the network connection is normal.</source>
        <translation>获取场景信息失败，请检查网络连接是否正常。</translation>
    </message>
    <message>
        <source>The scene created by remote programming will be deleted from the list.</source>
        <translation>远程编程创建的场景将从列表中删除。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Logout?</source>
        <translation>确定注销？</translation>
    </message>
</context>
<context>
    <name>ListPage</name>
    <message>
        <source>No Connection</source>
        <translation>无连接</translation>
    </message>
    <message>
        <source>Shared List</source>
        <translation>共享列表</translation>
    </message>
    <message>
        <source>No Shared Members</source>
        <translation>无共享成员</translation>
    </message>
    <message>
        <source>Add Shared Users</source>
        <translation>添加共享用户</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Permissions: </source>
        <translation>权限：</translation>
    </message>
    <message>
        <source> MAC&amp;IP:</source>
        <translation> MAC和IP：</translation>
    </message>
    <message>
        <source> Device ID:</source>
        <translation> 设备ID：</translation>
    </message>
</context>
<context>
    <name>MyDGroupListWidget</name>
    <message>
        <source>No Groups</source>
        <translation>无群组</translation>
    </message>
    <message>
        <source>Search: %1</source>
        <translation>搜索：%1</translation>
    </message>
    <message>
        <source>My Groups</source>
        <translation>我的群组</translation>
    </message>
    <message>
        <source>My Groups(%1)</source>
        <translation>我的群组(%1)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Input group&apos;s name</source>
        <translation>输入群组名称</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Transfer Group Ownership</source>
        <translation>转让群组</translation>
    </message>
    <message>
        <source>Dissolve Group</source>
        <translation>解散群组</translation>
    </message>
    <message>
        <source>Quit Group</source>
        <translation>退出群组</translation>
    </message>
</context>
<context>
    <name>ProjectManagementPage</name>
    <message>
        <source>any character but / \ : * ? &quot; &lt; &gt; | and .</source>
        <translation>除 / \ : * ? &quot; &lt; &gt; | 和 . 以外的任意字符</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Be shared</source>
        <translation>被共享</translation>
    </message>
    <message>
        <source>Scene Management</source>
        <translation>场景管理</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>所有者</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本地</translation>
    </message>
    <message>
        <source>Scene Status</source>
        <translation>场景状态</translation>
    </message>
    <message>
        <source>Auto Run</source>
        <translation>自动运行</translation>
    </message>
    <message>
        <source>Alarm Monitor</source>
        <translation>报警监控</translation>
    </message>
    <message>
        <source>Start remote programming</source>
        <translation>启动远程编程</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Send Scene Files</source>
        <translation>发送场景文件</translation>
    </message>
    <message>
        <source>The scene created by remote programming will be deleted from the list.</source>
        <translation>远程编程创建的场景将从列表中删除。</translation>
    </message>
    <message>
        <source>Downloading: %1, wait please!</source>
        <translation>正在下载：%1，请稍候！</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Click to modify: As a new name</source>
        <translation>点击修改：作为新名称</translation>
    </message>
    <message>
        <source>Click to modify: Overwrite</source>
        <translation>点击修改：覆盖</translation>
    </message>
    <message>
        <source>Set auto run?</source>
        <translation>设置为自动运行？</translation>
    </message>
    <message>
        <source>Before running the scene, you must stop all the remote programming on my device page!</source>
        <translation>运行场景前，必须先在我的设备页面停止所有远程编程！</translation>
    </message>
    <message>
        <source>There is no permission to delete the scene.</source>
        <translation>没有删除该场景的权限。</translation>
    </message>
    <message>
        <source>Also delete the scene on the server.</source>
        <translation>同时删除服务器上的场景。</translation>
    </message>
    <message>
        <source>Delete this scene?</source>
        <translation>删除该场景？</translation>
    </message>
    <message>
        <source>This scene can not be deleted, because it is opened by another application.</source>
        <translation>该场景正被其他程序打开，无法删除。</translation>
    </message>
    <message>
        <source>Please login first.</source>
        <translation>请先登录。</translation>
    </message>
    <message>
        <source>Failed to save scene.</source>
        <translation>保存场景失败。</translation>
    </message>
    <message>
        <source>A scene with the same name already exists in your list. Do you want to overwrite or upload as a new name?</source>
        <translation>您的列表中已有同名场景。要覆盖还是以新名称上传？</translation>
    </message>
    <message>
        <source>As a new name</source>
        <translation>作为新名称</translation>
    </message>
    <message>
        <source>Uploading: %1, wait please!</source>
        <translation>正在上传：%1，请稍候！</translation>
    </message>
    <message>
        <source>Upload successfully.</source>
        <translation>上传成功。</translation>
    </message>
    <message>
        <source>The scene is local.</source>
        <translation>该场景是本地场景。</translation>
    </message>
    <message>
        <source>The scene is remote and you can not save to local.</source>
        <translation>该场景是远程场景，不能保存到本地。</translation>
    </message>
    <message>
        <source>The scene(%1) already exists. Please modify the file name.</source>
        <translation>场景(%1)已存在，请修改文件名。</translation>
    </message>
    <message>
        <source>The name can not be empty.</source>
        <translation>名称不能为空。</translation>
    </message>
    <message>
        <source>Save to local scene successfully.</source>
        <translation>保存为本地场景成功。</translation>
    </message>
    <message>
        <source>The port is in use. Please do not start multiple local transfer at the same time.</source>
        <translation>端口已被占用，请不要同时启动多个本地传输。</translation>
    </message>
    <message>
        <source>The scene can only be shared after uploading!</source>
        <translation>场景上传后才能共享！</translation>
    </message>
    <message>
        <source>No permissions.</source>
        <translation>没有权限。</translation>
    </message>
    <message>
        <source>Operation failed. </source>
        <translation>操作失败。</translation>
    </message>
    <message>
        <source>Operation failed. You should turn off the scene alarm first.</source>
        <translation>操作失败，请先关闭场景报警。</translation>
    </message>
    <message>
        <source>Failed to get users.</source>
        <translation>获取用户失败。</translation>
    </message>
    <message>
        <source>Shared List//Search/Add</source>
        <translation>共享列表//搜索/添加</translation>
    </message>
    <message>
        <source>Unshare</source>
        <translation>取消共享</translation>
    </message>
    <message>
        <source>Transfer Scene Ownership</source>
        <translation>转让场景</translation>
    </message>
    <message>
        <source>Unshared!</source>
        <translation>已取消共享！</translation>
    </message>
    <message>
        <source>Unshared</source>
        <translation>已取消共享</translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>已共享</translation>
    </message>
    <message>
        <source>Connection%1   %2</source>
        <translation>连接%1   %2</translation>
    </message>
    <message>
        <source>modify the connection device failed.</source>
        <translation>修改连接设备失败。</translation>
    </message>
    <message>
        <source>No permission</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>No devices</source>
        <translation>无设备</translation>
    </message>
    <message>
        <source>Unauthorized devices</source>
        <translation>未授权设备</translation>
    </message>
    <message>
        <source>Connection List/  /Search/Reconnection</source>
        <translation>连接列表/  /搜索/重新连接</translation>
    </message>
    <message>
        <source>Remote Devices</source>
        <translation>远程设备</translation>
    </message>
    <message>
        <source>No Devices</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>The monitoring device has been removed,please reselect the device.</source>
        <translation>监控设备已被移除，请重新选择设备。</translation>
    </message>
    <message>
        <source>Select devices before monitoring!</source>
        <translation>监控前请先选择设备！</translation>
    </message>
    <message>
        <source>There are no alarms including extern tags in the scene.</source>
        <translation>场景中没有包含外部变量的报警。</translation>
    </message>
    <message>
        <source>There are no variables in the scene.</source>
        <translation>场景中没有变量。</translation>
    </message>
    <message>
        <source>There are no connections in the scene.</source>
        <translation>场景中没有连接。</translation>
    </message>
</context>
<context>
    <name>ProjectPage</name>
    <message>
        <source>This scene file has been destroyed. Please try again</source>
        <translation>该场景文件已损坏，请重试</translation>
    </message>
    <message>
        <source>Scene is running, 
wait...</source>
        <translation>场景正在运行，
请稍候...</translation>
    </message>
    <message>
        <source>The device that connects the scene has changed and the scene will stop.</source>
        <translation>场景所连接的设备已变更，场景将停止。</translation>
    </message>
</context>
<context>
    <name>SceneDetailsPage</name>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>(0~%1 characters)</source>
        <translation>(0~%1个字符)</translation>
    </message>
    <message>
        <source>Exceed the limit length: %1.</source>
        <translation>超出长度限制：%1。</translation>
    </message>
</context>
<context>
    <name>SelectLocalDevicePage</name>
    <message>
        <source>Local Devices</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>正在搜索...</translation>
    </message>
    <message>
        <source>Searching is finished.</source>
        <translation>搜索完成。</translation>
    </message>
    <message>
        <source>The port is occupied. Don&apos;t start two processes to connect local devices at the same time.</source>
        <translation>端口被占用，请不要同时启动两个进程连接本地设备。</translation>
    </message>
    <message>
        <source>No resources available.</source>
        <translation>没有可用的资源。</translation>
    </message>
    <message>
        <source>The device has been assigned to connection %1. Please select another device.</source>
        <translation>该设备已分配给连接%1，请选择其他设备。</translation>
    </message>
</context>
<context>
    <name>SelectRemoteDevicePage</name>
    <message>
        <source>No Device</source>
        <translation>无设备</translation>
    </message>
    <message>
        <source>The device has been assigned to connection %1. Please select another device.</source>
        <translation>该设备已分配给连接%1，请选择其他设备。</translation>
    </message>
</context>
<context>
    <name>UdpTransferClientDlg</name>
    <message>
        <source>Send Files</source>
        <translation>发送文件</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Local ip: %1</source>
        <translation>本机IP：%1</translation>
    </message>
    <message>
        <source>The receiver is busy, please retry searching after a minitue.</source>
        <translation>接收方忙，请一分钟后重新搜索。</translation>
    </message>
    <message>
        <source>Sending finished!</source>
        <translation>发送完成！</translation>
    </message>
    <message>
        <source>%1 does not exist!</source>
        <translation>%1不存在！</translation>
    </message>
    <message>
        <source>Sending %1...</source>
        <translation>正在发送%1...</translation>
    </message>
    <message>
        <source>Sending %1 failed!</source>
        <translation>发送%1失败！</translation>
    </message>
    <message>
        <source>Sending %1:%2Kbytes</source>
        <translation>正在发送%1：%2KB</translation>
    </message>
    <message>
        <source>Time out!Maybe the device&apos;s app does not start.</source>
        <translation>超时！设备上的应用可能未启动。</translation>
    </message>
    <message>
        <source>Time out!</source>
        <translation>超时！</translation>
    </message>
</context>
<context>
    <name>UdpTransferManager</name>
    <message>
        <source>Receiving file %1</source>
        <translation>正在接收文件%1</translation>
    </message>
    <message>
        <source>Receiving file finished!</source>
        <translation>接收文件完成！</translation>
    </message>
    <message>
        <source>Receiving file timeout!</source>
        <translation>接收文件超时！</translation>
    </message>
    <message>
        <source>Receiving file failed!</source>
        <translation>接收文件失败！</translation>
    </message>
</context>
<context>
    <name>UdpTransferProcessDlg</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>UploadManager</name>
    <message>
        <source>Failed to upload scene. Can not open file:  </source>
        <translation>上传场景失败，无法打开文件：</translation>
    </message>
    <message>
        <source>, please check it. </source>
        <translation>，请检查。</translation>
    </message>
    <message>
        <source>Upload file error. Network error.</source>
        <translation>上传文件出错，网络错误。</translation>
    </message>
</context>
<context>
    <name>UserInfoPage</name>
    <message>
        <source>User Information</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>RW permission(click to modify): </source>
        <translation>读写权限(点击修改)：</translation>
    </message>
    <message>
        <source>Unshare</source>
        <translation>取消共享</translation>
    </message>
    <message>
        <source>Transfer Scene Ownership</source>
        <translation>转让场景</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>所有者</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>The operation is running. Please wait.</source>
        <translation>操作正在进行，请稍候。</translation>
    </message>
    <message>
        <source>Transfer the management authority?</source>
        <translation>转让管理权限？</translation>
    </message>
    <message>
        <source>Failed to transfer the scene ownership. There is not enough cloud space for the user &apos;%1&apos;.</source>
        <translation>转让场景所有权失败，用户&apos;%1&apos;的云空间不足。</translation>
    </message>
</context>
<context>
    <name>WchrtPhnNmbrPage</name>
    <message>
        <source>WeChat Phone Number</source>
        <translation>微信手机号</translation>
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
        <source>Phone number of Wechat</source>
        <translation>微信手机号</translation>
    </message>
    <message>
        <source>There is an invalid phone number, please check the phone number information.</source>
        <translation>存在无效的手机号，请检查手机号信息。</translation>
    </message>
    <message>
        <source>There is the same phone number, please modify the phone number information.</source>
        <translation>存在相同的手机号，请修改手机号信息。</translation>
    </message>
</context>
<context>
    <name>RefusedInputNotice</name>
    <message>
        <source>A space</source>
        <translation>空格</translation>
    </message>
    <message>
        <source>A tab</source>
        <translation>制表符</translation>
    </message>
    <message>
        <source>This character</source>
        <translation>该字符</translation>
    </message>
    <message>
        <source>%1 cannot be used here.</source>
        <translation>此处不能使用%1。</translation>
    </message>
    <message>
        <source>%1 cannot be used here. Allowed: %2.</source>
        <translation>此处不能使用%1。可用：%2。</translation>
    </message>
</context>
<context>
    <name>BasePage</name>
    <message>
        <source>letters, digits, Chinese characters and ~ @ # $ ^ &amp; * . _ + -</source>
        <translation>字母、数字、汉字和 ~ @ # $ ^ &amp; * . _ + -</translation>
    </message>
    <message>
        <source>letters, digits and ~ @ # $ ^ &amp; * . _ + -</source>
        <translation>字母、数字和 ~ @ # $ ^ &amp; * . _ + -</translation>
    </message>
</context>
</TS>
