#!/usr/bin/env python3
"""Writes the language tables english.ini, japanese.ini and kovra.ini.

Every key of keys.txt gets a text in every table. Captions that nobody
wrote by hand are derived from the control name (lblUserName -> "User
name:"), so that a control added to keys.txt never shows an empty caption.
The tables are in the settings-store dialect with CR LF line ends.

    python3 gen_lang.py [output folder]      (default: this folder)
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Texts written by hand: (section, key) -> (english, japanese).
# A section of None matches the key in every section.
TEXTS = {
    ('General', 'str_CamStatus_Enable'): ('Connected', '接続中'),
    ('General', 'str_CamStatus_NoData'): ('No data', 'データなし'),
    ('General', 'str_CamStatus_Disable'): ('Disabled', '無効'),
    ('General', 'str_CamStatus_Broken'): ('Not reachable', '接続できません'),
    ('General', 'str_Msg1'): ('The recording disk is full.', '録画先のディスクがいっぱいです。'),
    ('General', 'str_Msg2'): ('Recording has stopped or could not start. Free some disk space or choose another recording folder, then start it again.',
                             '録画が停止したか、開始できませんでした。ディスクの空き容量を増やすか別の録画フォルダーを選んでから、もう一度開始してください。'),
    ('General', 'str_Msg3'): ('Another device already uses this IP address.',
                              'この IP アドレスは他の機器で使用されています。'),
    (None, 'str_cmdOK'): ('OK', 'OK'),
    (None, 'str_cmdCancel'): ('Cancel', 'キャンセル'),
    (None, 'str_cmdApply'): ('Apply', '適用'),

    ('frmMain', 'COLUMN_HEADER_NAME'): ('Name', '名前'),
    ('frmMain', 'COLUMN_HEADER_IP'): ('IP Address', 'IP アドレス'),
    ('frmMain', 'COLUMN_HEADER_MACADDRESS'): ('MAC Address', 'MAC アドレス'),
    ('frmMain', 'COLUMN_HEADER_LOCATION'): ('Location', '設置場所'),
    ('frmMain', 'COLUMN_HEADER_LOCALTIME'): ('Camera Time', 'カメラの時刻'),
    ('frmMain', 'COLUMN_HEADER_STATUS'): ('Status', '状態'),
    ('frmMain', 'str_frmMain_Msg2'): ('The profile has changed. Do you want to save the changes?',
                                      'プロファイルが変更されています。変更を保存しますか?'),
    ('frmMain', 'str_frmMain_Msg3'): ('The profile template template/new.ini is missing. Kestrum will close.',
                                      'プロファイルのテンプレート template/new.ini が見つかりません。Kestrum を終了します。'),
    ('frmMain', 'str_frmMain_Msg4'): ('This file is not a Kestrum profile.',
                                      'このファイルは Kestrum のプロファイルではありません。'),
    ('frmMain', 'str_frmMain_Msg5'): ('Do you want to remove this camera from the list?',
                                      'このカメラを一覧から削除しますか?'),
    ('frmMain', 'str_frmMain_Msg6'): ('The list already holds sixteen cameras; no more can be added.',
                                      'カメラは 16 台まで登録できます。これ以上追加できません。'),
    ('frmMain', 'str_frmMain_Msg7'): ('A camera with this MAC address is already in the list.',
                                      'この MAC アドレスのカメラはすでに登録されています。'),
    ('frmMain', 'str_frmMain_Msg8'): ('There is no program to show the help file with.',
                                      'ヘルプファイルを表示するプログラムがありません。'),
    ('frmMain', 'str_frmMain_Msg9'): ('The help could not be opened. Check that the help file is in the program folder.',
                                     'ヘルプを開けませんでした。ヘルプファイルがプログラムのフォルダーにあるか確認してください。'),
    ('frmMain', 'str_frmMain_Msg10'): ('The camera server does not answer.', 'カメラサーバーが応答しません。'),
    ('frmMain', 'str_frmMain_Msg11'): ('The camera is not enabled. Enable it first, then try again.',
                                      'カメラが有効になっていません。カメラを有効にしてからもう一度実行してください。'),
    ('frmMain', 'str_frmMain_Msg12'): ('The drive of the recording folder does not exist. Choose another recording folder in the camera properties.',
                                      '録画フォルダーのドライブがありません。カメラのプロパティで別の録画フォルダーを選んでください。'),
    ('frmMain', 'str_frmMain_Msg13'): ('Check the network connection and the camera, then choose Retry.',
                                       'ネットワークとカメラを確認してから「再試行」を選んでください。'),
    ('frmMain', 'str_frmMain_Msg14'): ('There is no camera in the list yet. Add a camera first.',
                                       'カメラが登録されていません。先にカメラを追加してください。'),

    ('frmLogin', 'str_frmLogin_Title'): ('Kestrum Login', 'Kestrum ログイン'),
    ('frmLogin', 'str_frmLogin_Msg1'): ('The user name is not correct.',
                                       'ユーザー名が正しくありません。'),
    ('frmLogin', 'str_frmLogin_Msg2'): ('The password is not correct.',
                                       'パスワードが正しくありません。'),
    ('frmLogin', 'str_frmLogin_Msg3'): ('main.ini in the program folder could not be read, so nobody can log in. '
                                       'The box shown before this one says why; mend main.ini, then start Kestrum again.',
                                       'プログラムフォルダーの main.ini を読み込めなかったため、ログインできません。'
                                       '前に表示されたメッセージに理由が示されています。main.ini を修正してから、Kestrum をもう一度起動してください。'),

    ('frmOptions', 'str_frmOptions_Title'): ('Options', 'オプション'),
    ('frmOptions', 'str_frmOptions_Msg1'): ('Please enter a user name.', 'ユーザー名を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg2'): ('The passwords do not match. Type the same password in both boxes.',
                                           'パスワードが一致しません。両方の欄に同じパスワードを入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg3'): ('Please enter a proxy host and a port number.', 'プロキシのホストとポート番号を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg4'): ('The proxy port cannot be 0. Enter the port number of the proxy server.',
                                           'プロキシのポートに 0 は指定できません。プロキシサーバーのポート番号を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg5'): ('The proxy port must be a number from 1 to 65535. Enter the port number of the proxy server.',
                                           'プロキシのポートには 1 から 65535 までの番号を指定してください。プロキシサーバーのポート番号を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg6'): ('This text cannot hold both a single and a double quotation mark: the settings file could not keep it. '
                                           'Remove one of them.',
                                           'このテキストには一重引用符と二重引用符の両方を含めることはできません (設定ファイルに保存できません)。'
                                           'どちらかを削除してください。'),
    ('frmOptions', 'str_chkLoadConfig'): ('Open the last profile at start-up', '起動時に前回のプロファイルを開く'),
    ('frmOptions', 'str_chkLoadConfiguration'): ('Open the last profile at start-up', '起動時に前回のプロファイルを開く'),
    ('frmOptions', 'str_chkUseRecycle'): ('Recycle old recordings', '古い録画を再利用する'),
    ('frmOptions', 'str_chkAlwaysKeep'): ('Keep motion recordings in their own folder', 'モーション録画を別フォルダーに保存する'),
    ('frmOptions', 'str_chkProxyFlag'): ('Use a proxy server', 'プロキシサーバーを使用する'),
    ('frmOptions', 'str_chkProxyflag'): ('Use a proxy server', 'プロキシサーバーを使用する'),
    ('frmOptions', 'str_optRecycleBySpace'): ('When free space runs low', '空き容量が少なくなったとき'),
    ('frmOptions', 'str_optRecycleByTime'): ('When recordings are older than', '次の時間より古い録画'),
    ('frmOptions', 'str_Label1'): ('hours', '時間'),
    ('frmOptions', 'str_Label2'): ('MB', 'MB'),
    ('frmOptions', 'str_Label3'): ('Reserved disk space:', '予約ディスク容量:'),
    ('frmOptions', 'str_lblConfirm'): ('Confirm password:', 'パスワードの確認:'),

    ('frmColumns', 'str_frmColumns_Title'): ('Columns', '列の設定'),
    ('frmColumns', 'str_lstColumn_Column_Name'): ('Column', '列'),
    ('frmAbout', 'str_lblTitle'): ('Kestrum', 'Kestrum'),
    ('frmAbout', 'str_lblDescription'): ('Watches, records and administers network camera servers.',
                                         'ネットワークカメラサーバーの監視、録画、管理を行います。'),
    ('frmAbout', 'str_lblDisclaimer'): ('This program is provided as is, without warranty of any kind.',
                                        'このプログラムは現状のまま提供され、いかなる保証もありません。'),
    ('frmAbout', 'str_lblVersion'): ('Version', 'バージョン'),
    ('frmSelectDir', 'str_frmSelectDir_Title'): ('Select Folder', 'フォルダーの選択'),
    ('frmSelectDir', 'str_frmSelectDir_Msg1'): ('The new folder could not be created. Check the name and try again.',
                                               '新しいフォルダーを作成できませんでした。名前を確認してもう一度実行してください。'),
    ('frmSelectDir', 'str_frmSelectDir_Msg2'): ('The profile cannot keep the path of this folder: it holds both a single and a double quotation mark. '
                                               'Choose or create another folder.',
                                               'このフォルダーのパスには一重引用符と二重引用符の両方が含まれているため、プロファイルに保存できません。'
                                               '別のフォルダーを選ぶか作成してください。'),
    ('frmNewFolder', 'str_frmNewFolder_Title'): ('New Folder', '新しいフォルダー'),
    ('frmAddCam', 'str_frmAddCam_Title'): ('Add Camera', 'カメラの追加'),
    ('frmAddCam', 'str_frmAddCam_Msg1'): ('No camera server answered at this address. Check the address and the network, then try again.',
                                         'このアドレスで応答するカメラサーバーがありません。アドレスとネットワークを確認してもう一度実行してください。'),
    ('frmAddCam', 'str_frmAddCam_Msg3'): ('The camera server refused the login. Check the user name and the password.',
                                         'カメラサーバーがログインを拒否しました。ユーザー名とパスワードを確認してください。'),
    ('frmLoginCam', 'str_frmLoginCam_Title'): ('Camera Login', 'カメラへのログイン'),
    ('frmBrowseCam', 'str_frmBrowseCam_Title'): ('Search Cameras', 'カメラの検索'),
    ('frmBrowseCam', 'str_frmBrowseCam_Msg1'): ('Please select a camera first.', 'カメラを選択してください。'),
    ('frmBrowseCam', 'str_list_Column_Name'): ('Name', '名前'),
    ('frmBrowseCam', 'str_list_Column_MACAddress'): ('MAC Address', 'MAC アドレス'),
    ('frmBrowseCam', 'str_list_Column_IPAddress'): ('IP Address', 'IP アドレス'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Title'): ('Change IP Address', 'IP アドレスの変更'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg1'): ('Please enter an IP address.', 'IP アドレスを入力してください。'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg2'): ('Please enter a subnet mask.', 'サブネットマスクを入力してください。'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg3'): ('The address is not valid.', 'アドレスが正しくありません。'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg4'): ('Use four numbers from 0 to 255 separated by dots.',
                                                            '0 から 255 までの数字 4 つをピリオドで区切って入力してください。'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg5'): ('The subnet mask is not valid.', 'サブネットマスクが正しくありません。'),
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg6'): ('The camera server did not accept the new address. Check the entries and try again.',
                                                           'カメラサーバーが新しいアドレスを受け付けませんでした。入力内容を確認してもう一度実行してください。'),
    ('frmCheckPassword', 'str_frmCheckPassword_Title'): ('Administrator Password', '管理者パスワード'),
    ('frmCheckPassword', 'str_frmCheckPassword_Msg1'): ('The administrator password is not correct. Try again.',
                                                       '管理者パスワードが正しくありません。もう一度入力してください。'),
    ('frmProperty', 'str_frmProperty_Title'): ('Camera Properties', 'カメラのプロパティ'),
    ('frmProperty', 'str_frmProperty_reboot'): ('The camera server is restarting...', 'カメラサーバーを再起動しています...'),
    ('frmProperty', 'str_lblHueA2'): ('Saturation:', '彩度:'),
    ('frmProperty', 'str_frmProperty_Msg1'): ('This user already exists.', 'このユーザーはすでに存在します。'),
    ('frmProperty', 'str_frmProperty_Msg2'): ('Please choose another name.', '別の名前を指定してください。'),
    ('frmProperty', 'str_frmProperty_Msg16'): ('The WEP key is not valid.', 'WEP キーが正しくありません。'),
    ('frmProperty', 'str_frmProperty_Msg18'): ('64-bit keys take 5 characters.', '64 ビットのキーは 5 文字です。'),
    ('frmProperty', 'str_frmProperty_Msg19'): ('128-bit keys take 13 characters.', '128 ビットのキーは 13 文字です。'),
    ('frmProperty', 'str_frmProperty_Msg21'): ('64-bit keys take 10 hexadecimal digits.', '64 ビットのキーは 16 進数 10 桁です。'),
    ('frmProperty', 'str_frmProperty_Msg22'): ('128-bit keys take 26 hexadecimal digits.', '128 ビットのキーは 16 進数 26 桁です。'),
    ('frmProperty', 'str_frmProperty_Msg55'): ('Enter a value from 1 to 128.', '1 から 128 までの値を入力してください。'),
    ('frmProperty', 'str_frmProperty_Msg65'): ('This firmware file is not meant for this wireless server. '
                                               'Choose the file QN7500W.BIN.',
                                               'このファームウェアはこの無線サーバー用ではありません。'
                                               'ファイル QN7500W.BIN を選択してください。'),
    ('frmProperty', 'str_frmProperty_Msg66'): ('This firmware file is not meant for this server. '
                                               'Choose the file QN7500.BIN.',
                                               'このファームウェアはこのサーバー用ではありません。'
                                               'ファイル QN7500.BIN を選択してください。'),
    ('frmAddUser', 'str_frmAddUser_Title'): ('Add User', 'ユーザーの追加'),
    ('frmAddUser', 'str_frmAddUser_Msg1'): ('The user name is not valid:', 'ユーザー名が正しくありません:'),
    ('frmAddUser', 'str_frmAddUser_Msg2'): ('Use only the letters A to Z and a to z, the digits 0 to 9 and the underscore _.',
                                            '使える文字は英字 (A-Z, a-z)、数字 (0-9) と _ だけです。'),
    ('frmAddUser', 'str_frmAddUser_Msg3'): ('Use 1 to 12 characters.', '1 から 12 文字にしてください。'),
    ('frmAddUser', 'str_frmAddUser_Msg4'): ('The password is not valid (at most 8 characters):',
                                            'パスワードが正しくありません (8 文字まで):'),
    ('frmAddUser', 'str_frmAddUser_Msg5'): ('The list already holds 64 users; no more can be added.',
                                            'ユーザーは 64 人まで登録できます。これ以上追加できません。'),
    ('frmFilePath', 'str_frmFilePath_Title'): ('Recording Folder', '録画フォルダー'),
    ('frmSchedule', 'str_frmSchedule_Title'): ('Recording Schedule', '録画スケジュール'),
    ('frmSchedule', 'str_OptscheduleMode0'): ('By date', '日付指定'),
    ('frmSchedule', 'str_OptscheduleMode1'): ('By week', '曜日指定'),
    ('frmMotionSetting', 'str_frmMotionSetting_Title'): ('Motion Settings', 'モーション検知の設定'),
    ('frmProgress', 'str_lblComplete'): ('complete', '完了'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_Msg1'): ('The firmware file does not exist. Choose the file again.',
                                                     'ファームウェアファイルがありません。ファイルを選び直してください。'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_Msg2'): ('The firmware upload failed. Check the connection to the camera server and try again.',
                                                     'ファームウェアの転送に失敗しました。カメラサーバーとの接続を確認してもう一度実行してください。'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_Msg3'): ('The firmware file could not be copied for the upload. Check the free space of the temporary folder and try again.',
                                                     'ファームウェアファイルを転送用にコピーできませんでした。一時フォルダーの空き容量を確認してもう一度実行してください。'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_reboot'): ('The camera server is restarting with the new firmware...',
                                                        '新しいファームウェアでカメラサーバーを再起動しています...'),
    ('Camera_FW_Path', 'str_001_default'): ('Firmware (*.bin)|*.bin|All files (*.*)|*.*',
                                            'ファームウェア (*.bin)|*.bin|すべてのファイル (*.*)|*.*'),
    ('Video_FW_Path', 'str_001_default'): ('Firmware (*.bin)|*.bin|All files (*.*)|*.*',
                                           'ファームウェア (*.bin)|*.bin|すべてのファイル (*.*)|*.*'),

    # Texts the program shows in English when a table lacks them.
    ('frmMain', 'str_explorer_RootFolder'): ('Camera Explorer', 'カメラ エクスプローラー'),
    ('frmProperty', 'str_ListViewPath_Column_Index'): ('Index', '番号'),
    ('frmProperty', 'str_ListViewPath_Column_Path'): ('Path', 'パス'),
    ('frmProperty', 'str_ListViewPath_Row'): ('Path', 'パス'),
    ('frmProperty', 'str_ListViewPath_Working'): ('Working', '使用中'),
    ('frmProperty', 'str_cboKBytesPerSecond_0'): ('Normal', '制限なし'),
    ('frmProperty', 'str_FirmwareFilter'): ('Firmware (*.bin)|*.bin|Firmware (*.*)|*.*',
                                            'ファームウェア (*.bin)|*.bin|ファームウェア (*.*)|*.*'),
    ('frmMotionSetting', 'str_labIntervalMin'): ('min', '分'),
}

# The property dialog's checks show two lines: what is wrong with which field,
# then the rule the field must follow (one of the shared rule texts).
PROPERTY_FIELDS = {
    4: ('The camera name is empty or not valid.', 'カメラ名が空か、正しくありません。'),
    6: ('The location is not valid.', '設置場所が正しくありません。'),
    7: ('The IP address is not valid.', 'IP アドレスが正しくありません。'),
    9: ('The subnet mask is not valid.', 'サブネットマスクが正しくありません。'),
    10: ('The default gateway is not valid.', 'デフォルトゲートウェイが正しくありません。'),
    11: ('The address of DNS server 1 is not valid.', 'DNS サーバー 1 のアドレスが正しくありません。'),
    12: ('The address of DNS server 2 is not valid.', 'DNS サーバー 2 のアドレスが正しくありません。'),
    13: ('The network name (ESSID) is not valid.', 'ネットワーク名 (ESSID) が正しくありません。'),
    14: ('The wireless channel is not valid.', '無線チャンネルが正しくありません。'),
    23: ('The camera control location is not valid.', 'カメラコントロールの場所が正しくありません。'),
    24: ('The web server port is not valid.', 'Web サーバーのポートが正しくありません。'),
    25: ('The image transfer port is not valid.', '画像転送のポートが正しくありません。'),
    26: ('The brightness is not valid.', '明るさの値が正しくありません。'),
    27: ('The contrast is not valid.', 'コントラストの値が正しくありません。'),
    28: ('The hue is not valid.', '色相の値が正しくありません。'),
    29: ('The time server is not valid.', 'タイムサーバーが正しくありません。'),
    30: ('The year is not valid.', '年が正しくありません。'),
    31: ('The month is not valid.', '月が正しくありません。'),
    32: ('The day is not valid.', '日が正しくありません。'),
    33: ('The hour is not valid.', '時が正しくありません。'),
    34: ('The minute is not valid.', '分が正しくありません。'),
    35: ('The second is not valid.', '秒が正しくありません。'),
    56: ('The administrator ID is not valid.', '管理者 ID が正しくありません。'),
    57: ('The administrator password and its confirmation do not match.',
         '管理者パスワードと確認用のパスワードが一致しません。'),
    50: ('The administrator password and its confirmation do not match.',
         '管理者パスワードと確認用のパスワードが一致しません。'),
    59: ('The WEP key and its confirmation do not match.', 'WEP キーと確認用のキーが一致しません。'),
}
for _first, _trigger in ((36, '1'), (43, '2')):
    for _i, (_en, _ja) in enumerate([
            ('The SMTP server', 'SMTP サーバー'),
            ('The sender e-mail address', '送信者のメールアドレス'),
            ('The recipient e-mail address', '受信者のメールアドレス'),
            ('The sending interval', '送信間隔'),
            ('The number of mails', '送信回数'),
            ('The time of output 1', '出力 1 の時間'),
            ('The time of output 2', '出力 2 の時間')]):
        PROPERTY_FIELDS[_first + _i] = (f'{_en} of trigger {_trigger} is not valid.',
                                        f'トリガー {_trigger} の{_ja}が正しくありません。')
for _n, _t in PROPERTY_FIELDS.items():
    TEXTS[('frmProperty', f'str_frmProperty_Msg{_n}')] = _t

for _k, _t in {
    # Rules, the second line of a check's message.
    'str_frmProperty_Msg5': ('Use only single-byte characters (no Japanese or other wide characters).',
                             '半角文字だけを使用してください。'),
    'str_frmProperty_Msg8': ('Enter four numbers from 0 to 255 separated by dots, for example 192.168.0.20.',
                             '0 から 255 までの数字 4 つをピリオドで区切って入力してください (例: 192.168.0.20)。'),
    'str_frmProperty_Msg15': ('Use only the digits 0 to 9.', '数字 (0-9) だけを入力してください。'),
    'str_frmProperty_Msg17': ('Use only the letters A to Z and a to z, the digits 0 to 9 and the underscore _.',
                              '使える文字は英字 (A-Z, a-z)、数字 (0-9) と _ だけです。'),
    'str_frmProperty_Msg58': ('Type the same password in both boxes.', '両方の欄に同じパスワードを入力してください。'),
    'str_frmProperty_Msg60': ('Type the same key in both boxes.', '両方の欄に同じキーを入力してください。'),
    'str_frmProperty_Msg20': ('Hexadecimal keys use only the digits 0 to 9 and the letters A to F.',
                              '16 進数のキーに使える文字は 0-9 と A-F だけです。'),
    # Users, restarts, firmware and the connection.
    'str_frmProperty_Msg3': ('The user name root is kept for the camera server itself. Choose another name.',
                             'ユーザー名 root はカメラサーバーが使用しています。別の名前を指定してください。'),
    'str_frmProperty_Msg51': ('Do you want to restore the factory settings of the camera server? '
                              'All its settings, its IP address included, will be lost.',
                              'カメラサーバーを工場出荷時の設定に戻しますか? IP アドレスを含むすべての設定が失われます。'),
    'str_frmProperty_Msg52': ('Do you want to restart the camera server?', 'カメラサーバーを再起動しますか?'),
    'str_frmProperty_Msg53': ('The firmware file does not exist or the camera server did not accept the upload. '
                              'Check the file name and try again.',
                              'ファームウェアファイルがないか、カメラサーバーが転送を受け付けませんでした。'
                              'ファイル名を確認してもう一度実行してください。'),
    'str_frmProperty_Msg54': ('Choose a firmware file first.', '先にファームウェアファイルを選択してください。'),
    'str_frmProperty_Msg61': ('The firmware update failed. Restart the camera server and try again.',
                              'ファームウェアの更新に失敗しました。カメラサーバーを再起動してもう一度実行してください。'),
    'str_frmProperty_Msg62': ('The camera server is restarting. Wait until it answers again.',
                              'カメラサーバーを再起動しています。応答するまでお待ちください。'),
    'str_frmProperty_Msg63': ('The settings could not be sent to the camera server. Check the connection and try again.',
                              'カメラサーバーに設定を送信できませんでした。接続を確認してもう一度実行してください。'),
    'str_frmProperty_Msg64': ('The settings could not be read from the camera server. Check the connection and try again.',
                              'カメラサーバーから設定を読み込めませんでした。接続を確認してもう一度実行してください。'),
    'str_frmProperty_Msg70': ('The camera server does not answer at its new address.',
                              'カメラサーバーが新しいアドレスで応答しません。'),
    'str_frmProperty_Msg71': ('The camera server does not answer. Check the network and the camera server, '
                              'then choose Retry.',
                              'カメラサーバーが応答しません。ネットワークとカメラサーバーを確認してから「再試行」を選んでください。'),
    'str_frmProperty_Msg72': ('The settings of the camera server could not be read with the stored user name '
                              'and password. Check the login, then choose Retry.',
                              '登録されているユーザー名とパスワードではカメラサーバーの設定を読み込めません。'
                              'ログイン情報を確認してから「再試行」を選んでください。'),
    'str_frmProperty_Msg73': ('The time until the next image can be at most 60 seconds.',
                              '次の画像を送るまでの時間は 60 秒までです。'),
    'str_frmProperty_Msg76': ('The camera server did not accept the change of its user accounts.',
                              'カメラサーバーがユーザーアカウントの変更を受け付けませんでした。'),
    'str_frmProperty_Msg77': ('The camera server took the settings but not the date and time. Check the date and time, then try again.',
                              'カメラサーバーは設定を受け付けましたが、日付と時刻は受け付けませんでした。日付と時刻を確認してもう一度実行してください。'),
    'str_frmProperty_Msg78': ('The camera server does not answer. Check the network and the camera server, '
                              'then open the camera\'s properties again.',
                              'カメラサーバーが応答しません。ネットワークとカメラサーバーを確認してから、'
                              'カメラのプロパティをもう一度開いてください。'),
    'str_frmProperty_Msg79': ('A text cannot hold both a single and a double quotation mark: the profile could not keep it. '
                              'Remove one of them.',
                              '一重引用符と二重引用符の両方を含めることはできません (プロファイルに保存できません)。'
                              'どちらかを削除してください。'),
    'str_frmProperty_Msg74': ('The on time must be from 0 to 300 seconds.',
                              'オン時間は 0 から 300 秒までの範囲で指定してください。'),
    'str_frmProperty_Msg75': ('The output interval must be from 0 to 60 minutes.',
                              '出力の間隔は 0 から 60 分までの範囲で指定してください。'),
    'str_frmProperty_Msg67': ('The recording split limit is not valid.', '録画ファイルの分割の上限が正しくありません。'),
    'str_frmProperty_Msg68': ('Enter a time from 10 to 30 minutes.', '10 から 30 分までの時間を入力してください。'),
    'str_frmProperty_Msg69': ('Enter a size from 10 to 50 MB.', '10 から 50 MB までのサイズを入力してください。'),

    # Captions shared by several windows.
    'str_lblDevROMvision': ('ROM version:', 'ROM バージョン:'),
    'str_lblInfoROMvision': ('ROM version:', 'ROM バージョン:'),
    'str_lblActiveXControlLocation': ('Camera control location:', 'カメラコントロールの場所:'),
    'str_cmdMoveUp': ('Move Up', '上へ移動'),
    'str_cmdMoveDown': ('Move Down', '下へ移動'),
    'str_cmdBrowse': ('Browse...', '参照...'),
    'str_lblUserName': ('User name:', 'ユーザー名:'),
    'str_lblPassword': ('Password:', 'パスワード:'),
    'str_lstUser_Column_IOControl': ('I/O Control', 'I/O 制御'),
    'str_lstUser_Yes': ('Yes', 'はい'),
    # Tabs.
    'str_tab_General': ('General', '一般'),
    'str_tab_IPAssignment': ('IP Assignment', 'IP アドレス'),
    'str_tab_DNS': ('DNS', 'DNS'),
    'str_tab_Wireless': ('Wireless', '無線 LAN'),
    'str_tab_Misc': ('Misc', 'その他'),
    'str_tab_Image': ('Image', '画像'),
    'str_tab_User': ('Users', 'ユーザー'),
    'str_tab_DateTime': ('Date/Time', '日付/時刻'),
    'str_tab_Trigger1': ('Trigger 1', 'トリガー 1'),
    'str_tab_Trigger2': ('Trigger 2', 'トリガー 2'),
    'str_tab_Information': ('Information', '情報'),
    'str_tab_Tools': ('Tools', 'ツール'),
    'str_tab_Recording': ('Recording', '録画'),
    # General and IP assignment.
    'str_lblCameraName': ('Camera name:', 'カメラ名:'),
    'str_lblLocation': ('Location:', '設置場所:'),
    'str_frameAdministrator': ('Administrator', '管理者'),
    'str_lblAdminID': ('Administrator ID:', '管理者 ID:'),
    'str_lblAdminPassword': ('Password:', 'パスワード:'),
    'str_lblAdminPasswordConfirm': ('Confirm password:', 'パスワードの確認:'),
    'str_optManuallyAssign': ('Use this IP address', '次の IP アドレスを使う'),
    'str_optAutomaticAssign': ('Obtain an IP address automatically', 'IP アドレスを自動的に取得する'),
    'str_lblIPAddress': ('IP address:', 'IP アドレス:'),
    'str_lblSubnetMask': ('Subnet mask:', 'サブネットマスク:'),
    'str_lblDefaultGateway': ('Default gateway:', 'デフォルトゲートウェイ:'),
    'str_optRARP': ('RARP', 'RARP'),
    'str_optBOOTP': ('BOOTP', 'BOOTP'),
    'str_optDHCP': ('DHCP', 'DHCP'),
    'str_optPPPoE': ('PPPoE', 'PPPoE'),
    'str_lblServiceName': ('Service name:', 'サービス名:'),
    'str_lblUserID': ('User ID:', 'ユーザー ID:'),
    'str_lblDNSServer1': ('DNS server 1:', 'DNS サーバー 1:'),
    'str_lblDNSServer2': ('DNS server 2:', 'DNS サーバー 2:'),
    # Wireless.
    'str_frameConnectionMode': ('Connection mode', '接続モード'),
    'str_optConnectionMode_0': ('Infrastructure', 'インフラストラクチャ'),
    'str_optConnectionMode_1': ('802.11 ad hoc', '802.11 アドホック'),
    'str_optConnectionMode_2': ('Ad hoc', 'アドホック'),
    'str_lblNetworkNameESSID': ('Network name (ESSID):', 'ネットワーク名 (ESSID):'),
    'str_lblWirelessChannel': ('Channel:', 'チャンネル:'),
    'str_frameWEPKey': ('WEP key', 'WEP キー'),
    'str_lblFormat': ('Key format:', 'キーの形式:'),
    'str_optWEPKeyFormat_0': ('ASCII', 'ASCII'),
    'str_optWEPKeyFormat_1': ('HEX', '16 進数'),
    'str_lblEncryptionWEPKey': ('WEP key:', 'WEP キー:'),
    'str_lblConfirmWEPKey': ('Confirm WEP key:', 'WEP キーの確認:'),
    # Misc.
    'str_frameLEDControl': ('LED', 'LED'),
    'str_optSysLEDControl_0': ('Normal', '通常'),
    'str_optSysLEDControl_1': ('Off', '消灯'),
    'str_optSysLEDControl_2': ('Dummy', 'ダミー'),
    'str_chkSysPortFlag': ('Second port', 'セカンドポートを使う'),
    'str_lblWebServer': ('Web server port:', 'Web サーバーのポート:'),
    'str_lblTransferImage': ('Image transfer port:', '画像転送のポート:'),
    # Image.
    'str_framePreview': ('Preview', 'プレビュー'),
    'str_lblBrightness': ('Brightness:', '明るさ:'),
    'str_lblContrast': ('Contrast:', 'コントラスト:'),
    'str_lblHue': ('Hue:', '色相:'),
    'str_lblResolution': ('Resolution:', '解像度:'),
    'str_lblCompression': ('Compression:', '圧縮率:'),
    'str_lblFrameRate': ('Frame rate:', 'フレームレート:'),
    'str_lblLightFreq': ('Light frequency:', '電源周波数:'),
    'str_lblVideoSource': ('Video source:', 'ビデオ入力:'),
    'str_lblVideoStandard': ('Video standard:', 'ビデオ方式:'),
    'str_lblDisplayDate': ('Date display:', '日付表示:'),
    # Users.
    'str_cmdAddUser': ('Add...', '追加...'),
    'str_cmdDeleteUser': ('Delete', '削除'),
    'str_lstUser_Column_Name': ('User Name', 'ユーザー名'),
    'str_chkOutputControl': ('Allow I/O control', 'I/O 制御を許可する'),
    # Date and time.
    'str_optDateMode_0': ('Synchronize with a time server', 'タイムサーバーと同期する'),
    'str_optDateMode_1': ('Set manually', '手動で設定する'),
    'str_lblTimeServerIPAddress': ('Time server:', 'タイムサーバー:'),
    'str_lblProtocol': ('Protocol:', 'プロトコル:'),
    'str_optDateSyncProtocol_0': ('NTP', 'NTP'),
    'str_optDateSyncProtocol_1': ('Time', 'Time プロトコル'),
    'str_lblTimeZone': ('Time zone:', 'タイムゾーン:'),
    'str_lblHours': ('hours', '時間'),
    'str_lblDate': ('Date:', '日付:'),
    'str_lblTime': ('Time:', '時刻:'),
    'str_lblSeconds': ('seconds', '秒'),
    # Triggers.
    'str_chkTrigger1SendEMail': ('Send e-mail', 'メールを送信する'),
    'str_chkTrigger2SendEMail': ('Send e-mail', 'メールを送信する'),
    'str_chkTrigger1TriggerOutput': ('Switch the trigger outputs', 'トリガー出力を使う'),
    'str_chkTrigger2TriggerOutput': ('Switch the trigger outputs', 'トリガー出力を使う'),
    'str_chkTrigger1Output1': ('Output 1 for', '出力 1 の時間'),
    'str_chkTrigger1Output2': ('Output 2 for', '出力 2 の時間'),
    'str_chkTrigger2Output1': ('Output 1 for', '出力 1 の時間'),
    'str_chkTrigger2Output2': ('Output 2 for', '出力 2 の時間'),
    'str_lblTrigger1SMTPServerAddress': ('SMTP server:', 'SMTP サーバー:'),
    'str_lblTrigger1SenderEMailAddress': ('Sender e-mail address:', '送信者のメールアドレス:'),
    'str_lblTrigger1ReceiverEMailAddress': ('Recipient e-mail address:', '受信者のメールアドレス:'),
    'str_lblTrigger1SendingInterval': ('Sending interval:', '送信間隔:'),
    'str_lblTrigger1SendingTimes': ('Number of mails:', '送信回数:'),
    'str_lblTrigger2SMTPServerAddress': ('SMTP server:', 'SMTP サーバー:'),
    'str_lblTrigger2SenderEMailAddress': ('Sender e-mail address:', '送信者のメールアドレス:'),
    'str_lblTrigger2ReceiverEMailAddress': ('Recipient e-mail address:', '受信者のメールアドレス:'),
    'str_lblTrigger2SendingInterval': ('Sending interval:', '送信間隔:'),
    'str_lblTrigger2SendingTimes': ('Number of mails:', '送信回数:'),
    # Information.
    'str_lblModal': ('Server model:', 'サーバーのモデル:'),
    'str_lblFirmwareVersion': ('Firmware version:', 'ファームウェアのバージョン:'),
    'str_lblMACAddress': ('MAC address:', 'MAC アドレス:'),
    'str_lblInfoIPAddress': ('IP address:', 'IP アドレス:'),
    'str_lblDevServerModel': ('Server model', 'サーバーのモデル'),
    'str_lblDevFWVersion': ('Firmware version', 'ファームウェアのバージョン'),
    'str_lblDevIPAddress': ('IP address', 'IP アドレス'),
    'str_lblDevMACAddress': ('MAC address', 'MAC アドレス'),
    # Tools.
    'str_frameReset': ('Restart', '再起動'),
    'str_lblReset': ('Restart the camera server:', 'カメラサーバーを再起動:'),
    'str_cmdReset': ('Restart', '再起動'),
    'str_lblFactoryReset': ('Restore the factory settings:', '工場出荷時の設定に戻す:'),
    'str_cmdFactoryReset': ('Factory Reset', '初期化'),
    'str_frameUpdateFirmware': ('Firmware update', 'ファームウェアの更新'),
    'str_lblFirmware': ('Firmware file:', 'ファームウェアファイル:'),
    'str_cmdUpdateFirmware': ('Update', '更新'),
    'str_lblDownloadProgress': ('Transfer progress:', '転送の進行状況:'),
    # Recording.
    'str_Frame3': ('Recording folders', '録画フォルダー'),
    'str_Frame6': ('Split recording files', '録画ファイルの分割'),
    'str_Frame5': ('Recording mode', '録画モード'),
    'str_Frame16': ('Start recording', '録画の開始'),
    'str_optByFileSize': ('By file size', 'ファイルサイズで分割'),
    'str_optByTime': ('By time', '時間で分割'),
    'str_Label9': ('MB', 'MB'),
    'str_Label8': ('minutes', '分'),
    'str_lblKBytesPerSecond': ('Data rate limit:', 'データレートの上限:'),
    'str_Label6': ('KB/s', 'KB/秒'),
    'str_optFullTime': ('Full time', '常時録画'),
    'str_optDynamic': ('Dynamic', 'ダイナミック録画'),
    'str_optNone': ('By hand', '手動'),
    'str_optSchedule': ('By schedule', 'スケジュール'),
    'str_optMotion': ('On motion', 'モーション検知'),
    'str_cmdScheduleSetting': ('Advanced...', '詳細設定...'),
    'str_cmdMotionActiveSetting': ('Advanced...', '詳細設定...'),
    # Schedule.
    'str_OptscheduleMode0': ('By date', '日付指定'),
    'str_OptscheduleMode1': ('By week', '曜日指定'),
    'str_labAVIStart': ('Start:', '開始:'),
    'str_labAVIStop': ('Stop:', '終了:'),
    # Recording folder.
    'str_fraPath': ('Recording folder', '録画フォルダー'),
    'str_chkPath': ('Use this folder', 'このフォルダーを使用する'),
    'str_chkWorkingPath': ('Record into this folder now', '現在の録画先にする'),
    'str_lblPath': ('Folder:', 'フォルダー:'),
    # Motion.
    'str_chkMotion': ('Motion detection', 'モーション検知'),
    'str_labSensitivity': ('Sensitivity:', '感度:'),
    'str_labMin': ('Min', '最小'),
    'str_labMax': ('Max', '最大'),
    'str_chkAlarm': ('Alarm beep', '警報音を鳴らす'),
    'str_chkSendEMail': ('Send e-mail', 'メールを送信する'),
    'str_chkSendMail': ('Send e-mail', 'メールを送信する'),
    'str_labMailServer': ('Mail server:', 'メールサーバー:'),
    'str_labFrom': ('From:', '差出人:'),
    'str_labSubject': ('Subject:', '件名:'),
    'str_labNextTime': ('Send the next image after:', '次の画像を送るまで:'),
    'str_labSec': ('sec', '秒'),
    'str_chkTrigger1': ('Force trigger 1', 'トリガー 1 を出力する'),
    'str_chkTrigger2': ('Force trigger 2', 'トリガー 2 を出力する'),
    'str_labOnTime': ('On time:', 'オン時間:'),
    'str_lab1Interval': ('Trigger 1 output interval:', 'トリガー 1 の出力間隔:'),
    'str_lab2Interval': ('Trigger 2 output interval:', 'トリガー 2 の出力間隔:'),
    # Options, folders, camera search and address change.
    'str_fraProxy': ('Proxy server', 'プロキシサーバー'),
    'str_labProxyHost': ('Host:', 'ホスト:'),
    'str_labProxyPort': ('Port:', 'ポート:'),
    'str_tab_Account': ('Account', 'アカウント'),
    'str_tab_Networking': ('Networking', 'ネットワーク'),
    'str_tab_System': ('System', 'システム'),
    'str_cmdNewFolder': ('New Folder', '新しいフォルダー'),
    'str_cmdAdd': ('Add', '追加'),
    'str_cmdSearch': ('Search', '検索'),
    'str_cmdChangeIPAddress': ('Change IP Address...', 'IP アドレスの変更...'),
}.items():
    TEXTS[(None, _k)] = _t

# Keys whose text differs by window.
TEXTS[('frmProperty', 'str_Frame1')] = ('Manual address', '手動設定')
TEXTS[('frmMotionSetting', 'str_Frame1')] = ('Motion detection', 'モーション検知')
TEXTS[('frmMotionSetting', 'str_labTo')] = ('To:', '宛先:')
TEXTS[('frmMotionSetting', 'str_cmdMotionActiveSetting')] = ('Motion Settings...', 'モーション検知の設定...')
TEXTS[('frmProperty', 'str_labTo')] = ('to', '～')
TEXTS[('frmSchedule', 'str_labTo')] = ('to', '～')
TEXTS[('frmProperty', 'str_fraDate')] = ('Date', '日付')
TEXTS[('frmProperty', 'str_fraWeek')] = ('Week', '曜日')
TEXTS[('frmSelectDir', 'str_lblPath')] = ('Folder:', 'フォルダー:')

WEEKDAYS = [('Sunday', '日曜日'), ('Monday', '月曜日'), ('Tuesday', '火曜日'), ('Wednesday', '水曜日'),
            ('Thursday', '木曜日'), ('Friday', '金曜日'), ('Saturday', '土曜日')]
for i, (en, ja) in enumerate(WEEKDAYS):
    TEXTS[('frmSchedule', f'str_chkWeek{i}')] = (en, ja)

# Words of derived captions; a word missing here stays as it is in Japanese.
WORDS_JA = {
    'user': 'ユーザー', 'name': '名', 'password': 'パスワード', 'ip': 'IP', 'address': 'アドレス',
    'subnet': 'サブネット', 'mask': 'マスク', 'default': 'デフォルト', 'gateway': 'ゲートウェイ',
    'add': '追加', 'delete': '削除', 'browse': '参照...', 'search': '検索', 'change': '変更',
    'reset': 'リセット', 'factory': '工場出荷時', 'update': '更新', 'firmware': 'ファームウェア',
    'move': '移動', 'up': '上へ', 'down': '下へ', 'new': '新規', 'folder': 'フォルダー', 'path': 'パス',
    'proxy': 'プロキシ', 'host': 'ホスト', 'port': 'ポート', 'tab': '', 'account': 'アカウント',
    'networking': 'ネットワーク', 'system': 'システム', 'general': '一般', 'dns': 'DNS', 'date': '日付',
    'time': '時刻', 'image': '画像', 'information': '情報', 'misc': 'その他', 'recording': '録画',
    'tools': 'ツール', 'trigger1': 'トリガー1', 'trigger2': 'トリガー2', 'wireless': '無線 LAN',
    'assignment': '割り当て', 'motion': 'モーション', 'schedule': 'スケジュール', 'setting': '設定',
    'active': '', 'mail': 'メール', 'e': '', 'send': '送信', 'server': 'サーバー', 'from': '差出人',
    'to': '宛先', 'subject': '件名', 'interval': '間隔', 'sec': '秒', 'seconds': '秒', 'min': '最小',
    'max': '最大', 'sensitivity': '感度', 'next': '次回', 'on': 'オン', 'alarm': '警報音',
    'output': '出力', 'output1': '出力1', 'output2': '出力2', 'control': '制御', 'trigger': 'トリガー',
    'start': '開始', 'stop': '終了', 'none': 'なし', 'full': 'フル', 'dynamic': 'ダイナミック',
    'by': '', 'file': 'ファイル', 'size': 'サイズ', 'display': '表示', 'k': 'K', 'bytes': 'バイト',
    'per': '/', 'second': '秒', 'working': '作業', 'week': '曜日', 'hue': '色合い', 'brightness': '明るさ',
    'contrast': 'コントラスト', 'compression': '圧縮', 'resolution': '解像度', 'frame': 'フレーム',
    'rate': 'レート', 'location': '設置場所', 'camera': 'カメラ', 'model': 'モデル', 'version': 'バージョン',
    'mac': 'MAC', 'hours': '時間', 'zone': 'ゾーン', 'protocol': 'プロトコル', 'web': 'Web', 'email': 'メール',
    'channel': 'チャンネル', 'network': 'ネットワーク', 'essid': 'ESSID', 'wep': 'WEP', 'key': 'キー',
    'encryption': '暗号化', 'confirm': '確認', 'admin': '管理者', 'administrator': '管理者',
    'connection': '接続', 'mode': 'モード', 'led': 'LED', 'preview': 'プレビュー', 'sys': '',
    'flag': '', 'manually': '手動', 'assign': '割り当て', 'automatic': '自動', 'format': '形式',
    'sync': '同期', 'light': '照明', 'freq': '周波数', 'video': 'ビデオ', 'source': 'ソース',
    'standard': '方式', 'service': 'サービス', 'receiver': '受信者', 'sender': '送信者', 'smtp': 'SMTP',
    'sending': '送信', 'times': '回数', 'transfer': '転送', 'download': '転送', 'progress': '進行状況',
    'complete': '完了', 'description': '説明', 'rom': 'ROM', 'vision': 'バージョン', 'dev': '',
    'info': '', 'id': 'ID', 'modal': 'モード', 'activex': 'ActiveX', 'apply': '適用',
    'disclaimer': '免責事項', 'title': 'タイトル', 'fw': 'ファームウェア', 'hw': 'ハードウェア',
    'rarp': 'RARP', 'bootp': 'BOOTP', 'dhcp': 'DHCP', 'pppoe': 'PPPoE', 'ok': 'OK', 'cancel': 'キャンセル',
    'always': '常に', 'keep': '保持', 'use': '使用', 'recycle': '再利用', 'space': '容量', 'load': '読み込み',
    'config': '設定', 'configuration': '設定', 'label': 'ラベル', 'column': '列', 'io': 'I/O',
    'timeserver': 'タイムサーバー', 'av': 'AVI', 'avi': 'AVI', 'lab': '', 'i': '', 'opt': '',
}

# Longest first, so that "frameAdministrator" loses "frame" and not just "fra".
PREFIXES = tuple(sorted(('lbl', 'lab', 'cmd', 'chk', 'opt', 'Opt', 'fra', 'frame', 'Frame', 'Label', 'tab_'),
                        key=len, reverse=True))
# Words that only group a control with its property (txtSysName, lblDevFWVersion,
# chkSysPortFlag) and mean nothing to the operator.
NOISE = {'sys', 'dev', 'info', 'flag'}


def words_of(key):
    name = key[4:] if key.startswith('str_') else key
    prefix = ''
    for p in PREFIXES:
        if name.startswith(p) and len(name) > len(p):
            prefix, name = p, name[len(p):]
            break
    if '_Column_' in name:
        prefix, name = '', name.split('_Column_', 1)[1]
    name = name.replace('_', ' ').replace('EMail', 'Email')
    parts = re.findall(r'[A-Z]+(?=[A-Z][a-z]|\b|\d)|[A-Z]?[a-z]+|\d+|[A-Z]+', name)
    kept = [p for p in parts if p.lower() not in NOISE]
    return prefix, kept or parts or [name]


VERBS = {'add', 'delete', 'change', 'update', 'search', 'browse', 'move', 'reset', 'send', 'apply',
         'load', 'use', 'keep', 'recycle', 'assign', 'start', 'stop', 'confirm'}


def join_ja(words):
    # Latin words and digits keep a blank towards their neighbours ("IP アドレス"),
    # as the written texts do.
    out = ''
    for w in words:
        latin = out[-1:].isascii() and out[-1:].isalnum() or w[0].isascii() and w[0].isalnum()
        if out and latin and not w.startswith('の'):
            out += ' '
        out += w
    return out


def derived(key):
    prefix, parts = words_of(key)
    if prefix in ('Frame', 'Label') and parts and parts[0].isdigit():
        en = ('Group ' if prefix == 'Frame' else 'Item ') + parts[0]
        ja = ('グループ ' if prefix == 'Frame' else '項目 ') + parts[0]
        return en + (':' if prefix == 'Label' else ''), ja + (':' if prefix == 'Label' else '')
    en_words = [p if (p.isupper() and len(p) > 1) else p.lower() for p in parts]
    en = ' '.join(en_words)
    en = en[:1].upper() + en[1:]
    ja_words = [w for w in (WORDS_JA.get(p.lower(), p) for p in parts) if w]
    # A Japanese caption names the object before the action: "Change IP
    # address" is "IP アドレスの変更", not "変更 IP アドレス".
    if len(parts) > 1 and parts[0].lower() in VERBS:
        ja_words = ja_words[1:] + ['の' + ja_words[0]] if ja_words[1:] else ja_words
    ja = join_ja(ja_words) or en
    if prefix in ('lbl', 'lab'):
        en += ':'
        ja += ':'
    return en, ja


def frm_message(section, key):
    m = re.match(r'str_(frm\w+?)_Msg(\d+)$', key)
    if not m:
        return None
    n = m.group(2)
    return (f'Please check the entry ({n}).', f'入力内容を確認してください ({n})。')


def text_for(section, key):
    if (section, key) in TEXTS:
        return TEXTS[(section, key)]
    if (None, key) in TEXTS:
        return TEXTS[(None, key)]
    return frm_message(section, key) or derived(key)


def read_keys(path):
    sections, current = [], None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            if line.startswith('['):
                current = (line[1:-1], [])
                sections.append(current)
            else:
                current[1].append(line)
    return sections


def write_table(path, sections, pick):
    lines = []
    for section, keys in sections:
        lines.append(f'[{section}]')
        for key in keys:
            text = pick(text_for(section, key))
            assert '"' not in text and '\r' not in text and '\n' not in text, key
            lines.append(f'\t{key} = s"{text}"')
    data = ('\r\n'.join(lines) + '\r\n').encode('utf-8')
    with open(path, 'wb') as f:
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    sections = read_keys(os.path.join(HERE, 'keys.txt'))
    unwritten = [f'{section}/{key}' for section, keys in sections for key in keys
                 if (section, key) not in TEXTS and (None, key) not in TEXTS]
    if unwritten:
        print('derived texts (write them in TEXTS):', ', '.join(unwritten), file=sys.stderr)
    write_table(os.path.join(out, 'english.ini'), sections, lambda t: t[0])
    write_table(os.path.join(out, 'japanese.ini'), sections, lambda t: t[1])
    # The edition's table is the English one under its own name.
    write_table(os.path.join(out, 'kovra.ini'), sections, lambda t: t[0].replace('Kestrum', 'Kovra'))


if __name__ == '__main__':
    main()
