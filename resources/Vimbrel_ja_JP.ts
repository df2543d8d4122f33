<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>Body</name>
    <message>
        <source>Vimbrel</source>
        <translation>Vimbrel</translation>
    </message>
</context>
<context>
    <name>Csv</name>
    <message>
        <source>it is a directory</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Exec</name>
    <message>
        <source>Target is Ready</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Main Th is Moving</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sample Holder is Moving</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>IC Gases Changing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Higer Order Cut is Changing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Monochromator is Changing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dark is in Meas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>In XAFS Meas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Err In Starting XAFS Meas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Err Remote</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Err Sample Holder Move</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Busy Asking Block Num</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Initialize</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Selecting Edge</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Move Mono. and S. Holder</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Selecting Quick/Step Mode</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Setting File-Name / Comments</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Setting Block Params</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Setting Meas. Time</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Measuring Dark</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>In Meas.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>One Meas. End</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Not In Exec</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Not connected to Tarvo.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dorvak is not connected.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Entry %1 has a block definition type without block settings; the run is not started.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Entry %1 is no longer in the schedule; it is skipped.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No mirror-mode prompt: mode %1 or %2 is not in the configured HOCMode table.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No monochromator-mode prompt: mode %1 or %2 is not in the configured MonoMode table.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Entry %1 has a block definition type without block settings.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The target reports %1 blocks; measuring times are sent for the first %2.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>"%1" has held the run since %2.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICGases Changing.
The Target Edge is changing (from %1-%2 to %3-%4).
Do any action for that.
Then Click Ok.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Higher Order Cut Mirror Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Monochromator Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>FileSelectDialog</name>
    <message>
        <source>any</source>
        <translation>すべて</translation>
    </message>
</context>
<context>
    <name>LayoutFrame</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
</context>
<context>
    <name>ScheduleEdit</name>
    <message>
        <source>Schedule Editor</source>
        <translation>スケジュール編集</translation>
    </message>
    <message>
        <source>In.U.</source>
        <translation>上挿入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切取</translation>
    </message>
    <message>
        <source>In.D.</source>
        <translation>下挿入</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>E.</source>
        <translation>誤</translation>
    </message>
    <message>
        <source>W.</source>
        <translation>警</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Either one is necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;どちらか一方が必要です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Holder No.</source>
        <translation>ホルダ番号</translation>
    </message>
    <message>
        <source>Req. (Eiter)</source>
        <translation>必須(どちらか)</translation>
    </message>
    <message>
        <source>Sample ID</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To identify the sample to beam line staff.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ビームライン担当者が試料を識別するためのものです。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;p&gt;Target Element can be specified by name, like as 'Cu', or number, like as '29' for Cu.&lt;/p&gt;&lt;p&gt;Target Edge can be specified by name, 'K', 'L1', 'L2', or 'L3', or number 0, 1, 2, or 3 for K, L1, L2, or L3, respectively.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;対象元素は必須です。吸収端は空欄のとき元素に合うものが選ばれます。&lt;/p&gt;&lt;p&gt;対象元素は 'Cu' のような元素記号か、Cu なら '29' のような原子番号で指定できます。&lt;/p&gt;&lt;p&gt;対象吸収端は 'K'、'L1'、'L2'、'L3' の名前か、それぞれに対応する番号 0、1、2、3 で指定できます。&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;対象元素は必須です。吸収端は空欄のとき元素に合うものが選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Target Elm.</source>
        <translation>対象元素</translation>
    </message>
    <message>
        <source>Req.</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Target Edge</source>
        <translation>対象吸収端</translation>
    </message>
    <message>
        <source>Opt.</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;A Series of file name is automatically generated when blank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;空欄のときは連番のファイル名が自動で付けられます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Opt. (Gen. Auto)</source>
        <translation>任意(自動生成)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;The message is written in Meas. File as a comment.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;この文は測定ファイルにコメントとして書き込まれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Sample Description/Comment</source>
        <translation>試料の説明/コメント</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select reference sample by name or ID if necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;必要なら参照試料を名前かIDで指定してください。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ref. Sample</source>
        <translation>参照試料</translation>
    </message>
    <message>
        <source>Opt. (Foil)</source>
        <translation>任意(箔)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. Dark :&lt;/p&gt;&lt;p&gt;'-' : Depending on situations&lt;/p&gt;&lt;p&gt;'Y' : In Any case&lt;/p&gt;&lt;p&gt;'N' : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ダーク測定:&lt;/p&gt;&lt;p&gt;'-' : 状況に応じて&lt;/p&gt;&lt;p&gt;'Y' : 常に行う&lt;/p&gt;&lt;p&gt;'N' : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>M. Dark</source>
        <translation>ダーク測定</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Tuning :&lt;/p&gt;&lt;p&gt;'-' : Depending on situations&lt;/p&gt;&lt;p&gt;'Y' : In Any case&lt;/p&gt;&lt;p&gt;'N' : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;チューニング:&lt;/p&gt;&lt;p&gt;'-' : 状況に応じて&lt;/p&gt;&lt;p&gt;'Y' : 常に行う&lt;/p&gt;&lt;p&gt;'N' : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>チューニング</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, a proper Crystal is selected for the target.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定では対象に合う結晶が選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Mono. Cryst.</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, scan-type is 'Quick' and meas-mode is 'Trans'.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定ではスキャン種別は 'Quick'、測定モードは 'Trans' です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Scan Type</source>
        <translation>スキャン種別</translation>
    </message>
    <message>
        <source>Opt. (Q.)</source>
        <translation>任意(Q)</translation>
    </message>
    <message>
        <source>Meas. Mode</source>
        <translation>測定モード</translation>
    </message>
    <message>
        <source>Opt. (T.)</source>
        <translation>任意(T)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;There are 3 ways to setup measurement block.&lt;/p&gt;&lt;p&gt;1. Standard : Select standard setup from XAFS/XANES/EXAFS.&lt;/p&gt;&lt;p&gt;2. Def. File : Select a block-definition file.&lt;/p&gt;&lt;p&gt;3. Def. User : Set up measurement block parameters here. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定ブロックの設定方法は3通りです。&lt;/p&gt;&lt;p&gt;1. 標準 : XAFS/XANES/EXAFS の標準設定から選びます。&lt;/p&gt;&lt;p&gt;2. 定義ファイル : ブロック定義ファイルを選びます。&lt;/p&gt;&lt;p&gt;3. ユーザ定義 : ここで測定ブロックのパラメータを設定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Block Def. Type</source>
        <translation>ブロック定義</translation>
    </message>
    <message>
        <source>Opt. (S.)</source>
        <translation>任意(S)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : Meas. as wide as EXAFS with fine steps in XANES region.&lt;/p&gt;&lt;p&gt;XANES : Meas. in XANES region.&lt;/p&gt;&lt;p&gt;EXAFS : Meas as wide as EXAFS and not with so fine step around the absorption edge. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : EXAFS 領域まで広く、XANES 領域は細かいステップで測定します。&lt;/p&gt;&lt;p&gt;XANES : XANES 領域を測定します。&lt;/p&gt;&lt;p&gt;EXAFS : EXAFS 領域まで広く、吸収端付近はあまり細かくないステップで測定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Std. Type</source>
        <translation>標準種別</translation>
    </message>
    <message>
        <source>Opt.(XAFS)</source>
        <translation>任意(XAFS)</translation>
    </message>
    <message>
        <source>Def. File</source>
        <translation>定義ファイル</translation>
    </message>
    <message>
        <source>Sel.</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Opt./Req.</source>
        <translation>任意/必須</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Block definition file is written with user defined block parameters.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ユーザ定義のブロックパラメータでブロック定義ファイルを書き出します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. time in sec.&lt;/p&gt;&lt;p&gt;Multi-numbers can be written like as &amp;quot;1, 1, 5, 10&amp;quot; for multi-blocks.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定時間(秒)。&lt;/p&gt;&lt;p&gt;複数ブロックには &amp;quot;1, 1, 5, 10&amp;quot; のように複数の数値を書けます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Meas. Time(s)</source>
        <translation>測定時間(秒)</translation>
    </message>
    <message>
        <source>Opt. (1/300)</source>
        <translation>任意(1/300)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>to Rel.</source>
        <translation>相対へ</translation>
    </message>
    <message>
        <source>to Abs.</source>
        <translation>絶対へ</translation>
    </message>
    <message>
        <source>Block Def (*.prm)</source>
        <translation>ブロック定義 (*.prm)</translation>
    </message>
    <message>
        <source>9809 (*.dat)</source>
        <translation>9809 (*.dat)</translation>
    </message>
    <message>
        <source>any (*, *.*)</source>
        <translation>すべて (*, *.*)</translation>
    </message>
    <message>
        <source>Holder No. must be specified.</source>
        <translation>ホルダ番号を指定してください。</translation>
    </message>
    <message>
        <source>Target Element must be specified.</source>
        <translation>対象元素を指定してください。</translation>
    </message>
    <message>
        <source>Sample ID is not specified.</source>
        <translation>試料IDが指定されていません。</translation>
    </message>
    <message>
        <source>Target Edge is not specified.</source>
        <translation>対象吸収端が指定されていません。</translation>
    </message>
    <message>
        <source>Data File Nmae is not specified.</source>
        <translation>データファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>No. Erros</source>
        <translation>エラーはありません。</translation>
    </message>
    <message>
        <source>No. Warnings</source>
        <translation>警告はありません。</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>English</source>
        <extracomment>Name of the language the interface is shown in</extracomment>
        <translation>日本語</translation>
    </message>
</context>
</TS>
