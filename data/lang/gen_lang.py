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
    ('General', 'str_Msg2'): ('Recording has been stopped.', '録画を停止しました。'),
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
    ('frmMain', 'str_frmMain_Msg9'): ('The help could not be opened.', 'ヘルプを開けませんでした。'),
    ('frmMain', 'str_frmMain_Msg10'): ('The camera server does not answer.', 'カメラサーバーが応答しません。'),
    ('frmMain', 'str_frmMain_Msg11'): ('The camera is not enabled.', 'カメラが有効になっていません。'),
    ('frmMain', 'str_frmMain_Msg12'): ('The recording drive does not exist.', '録画先のドライブがありません。'),
    ('frmMain', 'str_frmMain_Msg13'): ('Check the network connection and the camera, then choose Retry.',
                                       'ネットワークとカメラを確認してから「再試行」を選んでください。'),
    ('frmMain', 'str_frmMain_Msg14'): ('There is no camera in the list yet. Add a camera first.',
                                       'カメラが登録されていません。先にカメラを追加してください。'),

    ('frmLogin', 'str_frmLogin_Title'): ('Kestrum Login', 'Kestrum ログイン'),
    ('frmLogin', 'str_frmLogin_Msg1'): ('The user name is not correct.', 'ユーザー名が正しくありません。'),
    ('frmLogin', 'str_frmLogin_Msg2'): ('The password is not correct.', 'パスワードが正しくありません。'),

    ('frmOptions', 'str_frmOptions_Title'): ('Options', 'オプション'),
    ('frmOptions', 'str_frmOptions_Msg1'): ('Please enter a user name.', 'ユーザー名を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg2'): ('The passwords do not match.', 'パスワードが一致しません。'),
    ('frmOptions', 'str_frmOptions_Msg3'): ('Please enter a proxy host and a port number.', 'プロキシのホストとポート番号を入力してください。'),
    ('frmOptions', 'str_frmOptions_Msg4'): ('The proxy port can not be 0.', 'プロキシのポートに 0 は指定できません。'),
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
    ('frmSelectDir', 'str_frmSelectDir_Msg1'): ('The folder cannot be used.', 'このフォルダーは使用できません。'),
    ('frmNewFolder', 'str_frmNewFolder_Title'): ('New Folder', '新しいフォルダー'),
    ('frmAddCam', 'str_frmAddCam_Title'): ('Add Camera', 'カメラの追加'),
    ('frmAddCam', 'str_frmAddCam_Msg1'): ('No camera server answered at this address.',
                                          'このアドレスで応答するカメラサーバーがありません。'),
    ('frmAddCam', 'str_frmAddCam_Msg3'): ('The camera server refused the login.', 'カメラサーバーがログインを拒否しました。'),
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
    ('frmChangeIPAddress', 'str_frmChangeIPAddress_Msg6'): ('The IP address could not be changed.', 'IP アドレスを変更できませんでした。'),
    ('frmCheckPassword', 'str_frmCheckPassword_Title'): ('Administrator Password', '管理者パスワード'),
    ('frmCheckPassword', 'str_frmCheckPassword_Msg1'): ('The administrator password is not correct.',
                                                        '管理者パスワードが正しくありません。'),
    ('frmProperty', 'str_frmProperty_Title'): ('Camera Properties', 'カメラのプロパティ'),
    ('frmProperty', 'str_frmProperty_reboot'): ('The camera server is restarting...', 'カメラサーバーを再起動しています...'),
    ('frmProperty', 'str_lblHueA2'): ('Saturation:', '彩度:'),
    ('frmProperty', 'str_frmProperty_Msg1'): ('This user already exists.', 'このユーザーはすでに存在します。'),
    ('frmProperty', 'str_frmProperty_Msg2'): ('Please choose another name.', '別の名前を指定してください。'),
    ('frmProperty', 'str_frmProperty_Msg16'): ('The WEP key is not valid.', 'WEP キーが正しくありません。'),
    ('frmProperty', 'str_frmProperty_Msg17'): ('The key must have the length of the chosen key size.',
                                               'キーの長さを選択したキーサイズに合わせてください。'),
    ('frmProperty', 'str_frmProperty_Msg18'): ('64-bit keys take 5 characters.', '64 ビットのキーは 5 文字です。'),
    ('frmProperty', 'str_frmProperty_Msg19'): ('128-bit keys take 13 characters.', '128 ビットのキーは 13 文字です。'),
    ('frmProperty', 'str_frmProperty_Msg21'): ('64-bit keys take 10 hexadecimal digits.', '64 ビットのキーは 16 進数 10 桁です。'),
    ('frmProperty', 'str_frmProperty_Msg22'): ('128-bit keys take 26 hexadecimal digits.', '128 ビットのキーは 16 進数 26 桁です。'),
    ('frmProperty', 'str_frmProperty_Msg51'): ('Do you want to change the settings of the camera server?',
                                               'カメラサーバーの設定を変更しますか?'),
    ('frmProperty', 'str_frmProperty_Msg52'): ('Do you want to restore the factory settings of the camera server?',
                                               'カメラサーバーを工場出荷時の設定に戻しますか?'),
    ('frmProperty', 'str_frmProperty_Msg53'): ('The firmware file does not exist.', 'ファームウェアファイルがありません。'),
    ('frmProperty', 'str_frmProperty_Msg55'): ('Enter a value from 1 to 128.', '1 から 128 までの値を入力してください。'),
    ('frmProperty', 'str_frmProperty_Msg65'): ('This firmware file is not meant for a wireless server.',
                                               'このファームウェアは無線サーバー用ではありません。'),
    ('frmProperty', 'str_frmProperty_Msg66'): ('This firmware file is not meant for this server.',
                                               'このファームウェアはこのサーバー用ではありません。'),
    ('frmProperty', 'str_frmProperty_Msg67'): ('The recording split value is out of range.', '録画の分割値が範囲外です。'),
    ('frmProperty', 'str_frmProperty_Msg68'): ('The time must lie between 10 and 30 minutes.', '時間は 10 分から 30 分の間で指定してください。'),
    ('frmProperty', 'str_frmProperty_Msg69'): ('The size must lie between 10 and 50 MB.', 'サイズは 10 MB から 50 MB の間で指定してください。'),
    ('frmProperty', 'str_frmProperty_Msg71'): ('The camera server does not answer.', 'カメラサーバーが応答しません。'),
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
    ('frmTFTPProgress', 'str_frmTFTPProgress_Msg1'): ('The firmware file does not exist.', 'ファームウェアファイルがありません。'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_Msg2'): ('The firmware upload failed.', 'ファームウェアの転送に失敗しました。'),
    ('frmTFTPProgress', 'str_frmTFTPProgress_reboot'): ('The camera server is restarting with the new firmware...',
                                                        '新しいファームウェアでカメラサーバーを再起動しています...'),
    ('Camera_FW_Path', 'str_001_default'): ('Firmware (*.bin)|*.bin|All files (*.*)|*.*',
                                            'ファームウェア (*.bin)|*.bin|すべてのファイル (*.*)|*.*'),
    ('Video_FW_Path', 'str_001_default'): ('Firmware (*.bin)|*.bin|All files (*.*)|*.*',
                                           'ファームウェア (*.bin)|*.bin|すべてのファイル (*.*)|*.*'),
}

for _k, _t in {
        'str_lblDevROMvision': ('ROM version:', 'ROM バージョン:'),
        'str_lblInfoROMvision': ('ROM version:', 'ROM バージョン:'),
        'str_lblActiveXControlLocation': ('Camera control location:', 'カメラコントロールの場所:'),
        'str_cmdMoveUp': ('Move Up', '上へ移動'),
        'str_cmdMoveDown': ('Move Down', '下へ移動'),
        'str_cmdBrowse': ('Browse...', '参照...'),
        'str_lblUserName': ('User name:', 'ユーザー名:'),
        'str_lblPassword': ('Password:', 'パスワード:'),
        'str_lstUser_Column_IOControl': ('I/O Control', 'I/O 制御'),
}.items():
    TEXTS[(None, _k)] = _t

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
    'mac': 'MAC', 'hours': '時間', 'zone': 'ゾーン', 'protocol': 'プロトコル', 'web': 'Web',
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

PREFIXES = ('lbl', 'lab', 'cmd', 'chk', 'opt', 'Opt', 'fra', 'frame', 'Frame', 'Label', 'tab_')


def words_of(key):
    name = key[4:] if key.startswith('str_') else key
    prefix = ''
    for p in PREFIXES:
        if name.startswith(p) and len(name) > len(p):
            prefix, name = p, name[len(p):]
            break
    if '_Column_' in name:
        prefix, name = '', name.split('_Column_', 1)[1]
    name = name.replace('_', ' ')
    parts = re.findall(r'[A-Z]+(?=[A-Z][a-z]|\b|\d)|[A-Z]?[a-z]+\d*|\d+|[A-Z]+\d*', name)
    return prefix, parts or [name]


def derived(key):
    prefix, parts = words_of(key)
    if prefix in ('Frame', 'Label') and parts and parts[0].isdigit():
        en = ('Group ' if prefix == 'Frame' else 'Item ') + parts[0]
        ja = ('グループ ' if prefix == 'Frame' else '項目 ') + parts[0]
        return en + (':' if prefix == 'Label' else ''), ja + (':' if prefix == 'Label' else '')
    en_words = [p if (p.isupper() and len(p) > 1) else p.lower() for p in parts]
    en = ' '.join(en_words)
    en = en[:1].upper() + en[1:]
    ja = ''.join(WORDS_JA.get(p.lower(), p) for p in parts) or en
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
    write_table(os.path.join(out, 'english.ini'), sections, lambda t: t[0])
    write_table(os.path.join(out, 'japanese.ini'), sections, lambda t: t[1])
    # The edition's table is the English one under its own name.
    write_table(os.path.join(out, 'kovra.ini'), sections, lambda t: t[0].replace('Kestrum', 'Kovra'))


if __name__ == '__main__':
    main()
