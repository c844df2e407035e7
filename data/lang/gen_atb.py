#!/usr/bin/env python3
"""Writes the toolbar layouts <language>.atb (main window) and <language>_v.atb
(camera view) for english, japanese and kovra, in the toolbar host's layout
format (settings-store dialect, CR LF).

    python3 gen_atb.py [output folder]      (default: this folder)
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# key -> (english caption, japanese caption, picture, style, group)
TOOLS = {
    'ID_File': ('&File', 'ファイル(&F)', None, 'Menu', None),
    'ID_View': ('&View', '表示(&V)', None, 'Menu', None),
    'ID_Camera': ('&Camera', 'カメラ(&C)', None, 'Menu', None),
    'ID_Tools': ('&Tools', 'ツール(&T)', None, 'Menu', None),
    'ID_Help': ('&Help', 'ヘルプ(&H)', None, 'Menu', None),
    'ID_FileNew': ('&New Profile', '新規プロファイル(&N)', 'new', None, None),
    'ID_FileOpen': ('&Open Profile...', 'プロファイルを開く(&O)...', 'open', None, None),
    'ID_FileSave': ('&Save Profile', 'プロファイルを保存(&S)', 'save', None, None),
    'ID_FileSaveAs': ('Save Profile &As...', '名前を付けて保存(&A)...', 'saveas', None, None),
    'ID_FileExit': ('E&xit', '終了(&X)', 'exit', None, None),
    'ID_ViewToolbar': ('&Toolbar', 'ツールバー(&T)', 'toolbar', 'Check', None),
    'ID_ViewStatusBar': ('&Status Bar', 'ステータスバー(&S)', 'statusbar', 'Check', None),
    'ID_ViewColumns': ('&Columns...', '列の設定(&C)...', 'columns', None, None),
    'ID_ViewRefresh': ('&Refresh', '最新の情報に更新(&R)', 'refresh', None, None),
    'ID_ViewList': ('Camera &List', 'カメラ一覧(&L)', 'list', None, 'View'),
    'ID_View1Camera': ('&1 Camera', '1 画面(&1)', 'view1', None, 'View'),
    'ID_View4Cameras': ('&4 Cameras', '4 画面(&4)', 'view4', None, 'View'),
    'ID_View9Cameras': ('&9 Cameras', '9 画面(&9)', 'view9', None, 'View'),
    'ID_View16Cameras': ('1&6 Cameras', '16 画面(&6)', 'view16', None, 'View'),
    'ID_CameraAddCamera': ('&Add Camera...', 'カメラの追加(&A)...', 'addcamera', None, None),
    'ID_CameraDelete': ('&Delete Camera', 'カメラの削除(&D)', 'deletecamera', None, None),
    'ID_CameraProperty': ('&Properties...', 'プロパティ(&P)...', 'property', None, None),
    'ID_CameraEnable': ('&Enable Camera', 'カメラを有効にする(&E)', 'enable', 'Check', None),
    'ID_CameraCaptureFrameSingleFrame': ('S&napshot', 'スナップショット(&N)', 'snapshot', None, None),
    'ID_CameraCaptureVideoStart': ('Start &Recording', '録画開始(&R)', 'record', None, None),
    'ID_CameraCaptureVideoStop': ('S&top Recording', '録画停止(&T)', 'stop', None, None),
    'ID_CameraCaptureVideoPause': ('Pa&use Recording', '録画一時停止(&U)', 'pause', None, None),
    'ID_EnableMotion': ('&Motion Detection', 'モーション検知(&M)', 'motion', 'Check', None),
    'ID_Trigger1OFF': ('Trigger Output &1 Off', 'トリガー出力 1 オフ(&1)', 'trigger1off', None, None),
    'ID_Trigger2OFF': ('Trigger Output &2 Off', 'トリガー出力 2 オフ(&2)', 'trigger2off', None, None),
    'ID_ToolsOptions': ('&Options...', 'オプション(&O)...', 'options', None, None),
    'ID_HelpContents': ('&Contents', '目次(&C)', 'help', None, None),
    'ID_HelpAbout': ('&About Kestrum...', 'Kestrum について(&A)...', 'about', None, None),
    'ID_CW': ('Rotate &Right', '右に回転(&R)', 'cw', None, None),
    'ID_CCW': ('Rotate &Left', '左に回転(&L)', 'ccw', None, None),
    'ID_Mirror': ('&Mirror', '左右反転(&M)', 'mirror', 'Check', None),
    'ID_NextPage': ('&Next Page', '次のページ(&N)', 'nextpage', None, None),
    'ID_PreviousPage': ('&Previous Page', '前のページ(&P)', 'previouspage', None, None),
    'ID_CameraFullScreen': ('Camera', 'カメラ', 'fullscreen', 'Menu', None),
}

CAMERA_ENTRIES = ('ID_CameraEnable ID_CameraProperty | ID_CameraCaptureFrameSingleFrame '
                  'ID_CameraCaptureVideoStart ID_CameraCaptureVideoStop ID_CameraCaptureVideoPause | '
                  'ID_EnableMotion ID_Trigger1OFF ID_Trigger2OFF')

MAIN = {
    'bands': [
        ('Menu', 'Menu', 'ID_File ID_View ID_Camera ID_Tools ID_Help'),
        ('Toolbar', 'Toolbar',
         'ID_FileNew ID_FileOpen ID_FileSave | ID_ViewRefresh ID_ViewList ID_View1Camera ID_View4Cameras '
         'ID_View9Cameras ID_View16Cameras | ID_CameraAddCamera ID_CameraDelete ID_CameraProperty '
         'ID_CameraEnable | ID_CameraCaptureFrameSingleFrame ID_CameraCaptureVideoStart '
         'ID_CameraCaptureVideoStop ID_CameraCaptureVideoPause ID_EnableMotion | ID_Trigger1OFF ID_Trigger2OFF'),
    ],
    'menus': {
        'ID_File': 'ID_FileNew ID_FileOpen ID_FileSave ID_FileSaveAs | ID_FileExit',
        'ID_View': ('ID_ViewToolbar ID_ViewStatusBar | ID_ViewList ID_View1Camera ID_View4Cameras '
                    'ID_View9Cameras ID_View16Cameras | ID_ViewColumns ID_ViewRefresh'),
        'ID_Camera': 'ID_CameraAddCamera ID_CameraDelete | ' + CAMERA_ENTRIES,
        'ID_Tools': 'ID_ToolsOptions',
        'ID_Help': 'ID_HelpContents | ID_HelpAbout',
    },
    'checked': {'ID_ViewToolbar', 'ID_ViewStatusBar', 'ID_ViewList'},
}

VIEW = {
    'bands': [
        ('Toolbar', 'Toolbar',
         'ID_ViewList ID_View1Camera ID_View4Cameras ID_View9Cameras ID_View16Cameras | '
         'ID_PreviousPage ID_NextPage | ID_CW ID_CCW ID_Mirror | ID_CameraEnable '
         'ID_CameraCaptureFrameSingleFrame ID_CameraCaptureVideoStart ID_CameraCaptureVideoStop '
         'ID_CameraCaptureVideoPause ID_EnableMotion | ID_Trigger1OFF ID_Trigger2OFF'),
    ],
    'menus': {
        'ID_CameraFullScreen': ('ID_CW ID_CCW ID_Mirror | ID_CameraEnable ID_CameraCaptureFrameSingleFrame '
                                'ID_CameraCaptureVideoStart ID_CameraCaptureVideoStop ID_CameraCaptureVideoPause | '
                                'ID_EnableMotion ID_Trigger1OFF ID_Trigger2OFF'),
    },
    'checked': {'ID_View4Cameras'},
}


def layout(spec, lang):
    pick = 1 if lang == 'japanese' else 0
    lines = ['; Toolbar layout of Kestrum. Captions are translated per language.', '[Layout]',
             '\tBands = s"' + ' '.join(b[0] for b in spec['bands']) + '"']
    used = []
    for name, kind, tools in spec['bands']:
        lines += [f'[Band.{name}]', f'\tType = s"{kind}"', f'\tTools = s"{tools}"']
        used += tools.split()
    for tools in spec['menus'].values():
        used += tools.split()
    used += list(spec['menus'])
    seen = []
    for key in used:
        if key == '|' or key in seen:
            continue
        seen.append(key)
        caption = TOOLS[key][pick]
        if lang == 'kovra':
            caption = caption.replace('Kestrum', 'Kovra')
        _, _, picture, style, group = TOOLS[key]
        tip = re.sub(r'\(&.\)', '', caption).replace('&', '').rstrip('.')
        lines += [f'[Tool.{key}]', f'\tCaption = s"{caption}"', f'\tToolTip = s"{tip}"']
        if picture:
            lines.append(f'\tPicture = s"{picture}"')
        if style:
            lines.append(f'\tStyle = s"{style}"')
        if group:
            lines.append(f'\tGroup = s"{group}"')
        if key in spec['menus']:
            lines.append(f'\tTools = s"{spec["menus"][key]}"')
        if key in spec['checked']:
            lines.append('\tChecked = n1')
    return ('\r\n'.join(lines) + '\r\n').encode('utf-8')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    for lang in ('english', 'japanese', 'kovra'):
        with open(os.path.join(out, f'{lang}.atb'), 'wb') as f:
            f.write(layout(MAIN, lang))
        with open(os.path.join(out, f'{lang}_v.atb'), 'wb') as f:
            f.write(layout(VIEW, lang))


if __name__ == '__main__':
    main()
