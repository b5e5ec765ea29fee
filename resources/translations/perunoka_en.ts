<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>About</name>
    <message>
        <source>バージョン情報</source>
        <translation>About Perunoka</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>画面を開けませんでした（DISPLAY=%1）。ウィンドウを出せる画面の中で起動してください。</source>
        <translation>The display could not be opened (DISPLAY=%1). Start the game where it can show its window.</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>普通のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>記録ファイル %1 に書き込めません（%2）。
殿堂入りの表と設定は読み込みましたが、今回の記録と設定の変更は保存されません。</source>
        <translation>The records file %1 cannot be written (%2).
Its hall of fame and settings have been read, but this run&apos;s records and changes to the settings will not be kept.</translation>
    </message>
    <message>
        <source>記録ファイル %1 を開けません（%2）。
初期の殿堂入りの表と設定で遊べますが、今回の記録と設定は保存されません。</source>
        <translation>The records file %1 cannot be opened (%2).
You can play with the initial hall of fame and settings, but this run&apos;s records and settings will not be kept.</translation>
    </message>
    <message>
        <source>記録ファイル %1 を作れません（%2）。
初期の殿堂入りの表と設定で遊べますが、今回の記録と設定は保存されません。</source>
        <translation>The records file %1 cannot be created (%2).
You can play with the initial hall of fame and settings, but this run&apos;s records and settings will not be kept.</translation>
    </message>
    <message>
        <source>qp_data.dat は、起動したときに開いた記録ファイルをもう指していません。
記録はそのファイルに保存しました。いまの場所:
%1</source>
        <translation>qp_data.dat no longer leads to the records file opened at start.
The records were saved to that file, which is now at:
%1</translation>
    </message>
    <message>
        <source>記録ファイル %1 に保存できませんでした（%2）。
記録は代わりに次のファイルに保存しました:
%3</source>
        <translation>The records could not be saved to the records file %1 (%2).
They were saved to this file instead:
%3</translation>
    </message>
    <message>
        <source>記録を保存できませんでした。
記録ファイル %1 に書き込めず（%2）、そばに別のファイルも作れませんでした（%3）。
今回の殿堂入りの表と設定は失われました。</source>
        <translation>The records could not be saved.
The records file %1 could not be written (%2), and no file could be made beside it (%3).
This run&apos;s hall of fame and settings are lost.</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>次のファイルに成績の記録を書き込めません。今回の記録の一部は残りません。ゲームはこのまま続けられます。
%1</source>
        <translation>The training history cannot be written to these files, so some of this run&apos;s history will be missing from them. You can go on playing.
%1</translation>
    </message>
</context>
<context>
    <name>FlashBlock</name>
    <message>
        <source>試行 : %1 / %2</source>
        <translation>Trial: %1 / %2</translation>
    </message>
    <message>
        <source>正解 : %1 / %2</source>
        <translation>Correct: %1 / %2</translation>
    </message>
    <message>
        <source>正解 %1 / %2（%3 %）、95 % 信頼区間 %4 〜 %5 %</source>
        <translation>%1 of %2 correct (%3 %), 95 % interval %4–%5 %</translation>
    </message>
    <message>
        <source>ブロックの結果（%1）</source>
        <translation>Results of the block (%1)</translation>
    </message>
    <message>
        <source>&#x3000;発表値 : アユム 約 %1 %、大学生 約 %2 %</source>
        <translation>   Published: Ayumu about %1 %, students about %2 %</translation>
    </message>
    <message>
        <source>発表値は Inoue &amp; Matsuzawa (2007) の図から読んだ、およその値です。</source>
        <translation>The published values are read off the figure in Inoue &amp; Matsuzawa (2007), so they are approximate.</translation>
    </message>
</context>
<context>
    <name>FlashDialog</name>
    <message>
        <source>数字 5 個</source>
        <translation>5 numerals</translation>
    </message>
    <message>
        <source>数字 6 個</source>
        <translation>6 numerals</translation>
    </message>
    <message>
        <source>数字 7 個</source>
        <translation>7 numerals</translation>
    </message>
    <message>
        <source>数字 8 個</source>
        <translation>8 numerals</translation>
    </message>
    <message>
        <source>数字 9 個</source>
        <translation>9 numerals</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>瞬間記憶課題</source>
        <translation>Flash Memory Task</translation>
    </message>
    <message>
        <source>時間制限（数字 5 個）</source>
        <translation>Limited hold (5 numerals)</translation>
    </message>
    <message>
        <source>3 つを同じ回数ずつ</source>
        <translation>All three, mixed</translation>
    </message>
    <message>
        <source>マスキング</source>
        <translation>Masking</translation>
    </message>
    <message>
        <source>試行ごとに、赤い丸をクリックして始める</source>
        <translation>Start each trial by clicking the red circle</translation>
    </message>
    <message>
        <source>1 ブロックの試行数（1 〜 500）</source>
        <translation>Trials in a block (1–500)</translation>
    </message>
    <message>
        <source>数字が現れ、黒い四角で隠されます。隠れた数字を小さい順にクリックします。時間制限では決まった時間だけ、マスキングでは最初のクリックまで数字が見えます。</source>
        <translation>Numerals appear and are then covered by black squares: click the squares in ascending order. Limited hold shows the numerals for a set time, masking until your first click.</translation>
    </message>
</context>
<context>
    <name>FlashTask</name>
    <message>
        <source>時間制限</source>
        <translation>Limited hold</translation>
    </message>
    <message>
        <source>マスキング</source>
        <translation>Masking</translation>
    </message>
    <message>
        <source>数字 %1 個</source>
        <translation>%1 numerals</translation>
    </message>
</context>
<context>
    <name>GameSummary</name>
    <message>
        <source>易しい</source>
        <translation>easy</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>hard</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>順位 %1 位</source>
        <translation>Rank %1</translation>
    </message>
    <message>
        <source>10 位と同じ時間（先の記録が上）</source>
        <translation>Same time as 10th place (the earlier entry stays ahead)</translation>
    </message>
    <message>
        <source>10 位まで あと %1 秒</source>
        <translation>%1 s short of 10th place</translation>
    </message>
    <message>
        <source>自己ベスト : 履歴を読んでいます</source>
        <translation>Your best: reading the history</translation>
    </message>
    <message>
        <source>自己ベスト : 履歴を読めません</source>
        <translation>Your best: the history cannot be read</translation>
    </message>
    <message>
        <source>%1で初めての完走</source>
        <translation>Your first finished game at %1</translation>
    </message>
    <message>
        <source>%1の自己ベストと同じ時間</source>
        <translation>Same time as your best at %1</translation>
    </message>
    <message>
        <source>時間 %1 秒</source>
        <translation>Time %1 s</translation>
    </message>
    <message>
        <source>ミス %1 回</source>
        <translation>Mistakes %1</translation>
    </message>
    <message>
        <source>%1&#x3000;%2&#x3000;%3</source>
        <translation>%1 · %2 · %3</translation>
    </message>
    <message>
        <source>%1の自己ベストを %2 秒更新</source>
        <translation>New best at %1, %2 s faster</translation>
    </message>
    <message>
        <source>%1の自己ベスト（%2 秒）より %3 秒遅い</source>
        <translation>%3 s slower than your best at %1 (%2 s)</translation>
    </message>
</context>
<context>
    <name>HallOfFame</name>
    <message>
        <source>You</source>
        <translation>You</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>ペルノカ ヘルプ</source>
        <translation>Perunoka Help</translation>
    </message>
    <message>
        <source>&lt;h2&gt;ヘルプが見つかりません&lt;/h2&gt;&lt;p&gt;ヘルプファイル「%1」が、作業フォルダにもプログラムのフォルダにも見つかりませんでした。&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Help not found&lt;/h2&gt;&lt;p&gt;The help file “%1” is neither in the working folder nor in the program&apos;s folder.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>易しい</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>成績</source>
        <translation>Training History</translation>
    </message>
    <message>
        <source>記録を読んでいます…</source>
        <translation>Reading the history…</translation>
    </message>
    <message>
        <source>PNG で保存(&amp;S)...</source>
        <translation>&amp;Save as PNG...</translation>
    </message>
    <message>
        <source>成績を PNG で保存</source>
        <translation>Save the History as PNG</translation>
    </message>
    <message>
        <source>フォルダーを開く(&amp;F)</source>
        <translation>Open &amp;Folder</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>完走したゲームのタイム</source>
        <translation>Times of Finished Games</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>殿堂の10位</source>
        <translation>10th in the hall of fame</translation>
    </message>
    <message>
        <source>箱の数ごとの成功率</source>
        <translation>Rounds Passed by Box Count</translation>
    </message>
    <message>
        <source>箱の数</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>全ゲーム</source>
        <translation>All games</translation>
    </message>
    <message>
        <source>最近20ゲーム</source>
        <translation>Last 20 games</translation>
    </message>
    <message>
        <source>早めに隠した割合と表示時間</source>
        <translation>Covered Early, and Time Shown</translation>
    </message>
    <message>
        <source>クリックで早めに隠した</source>
        <translation>Covered early by a click</translation>
    </message>
    <message>
        <source>表示時間の中央値</source>
        <translation>Median time shown</translation>
    </message>
    <message>
        <source>プレイしたゲーム</source>
        <translation>Games played</translation>
    </message>
    <message>
        <source>完走したゲーム</source>
        <translation>Games finished</translation>
    </message>
    <message>
        <source>最高タイム</source>
        <translation>Best time</translation>
    </message>
    <message>
        <source>最近10回の中央値</source>
        <translation>Median of the last 10</translation>
    </message>
    <message>
        <source>記録したラウンド</source>
        <translation>Rounds recorded</translation>
    </message>
    <message>
        <source>読めなかった行</source>
        <translation>Lines not read</translation>
    </message>
    <message>
        <source>読む権限がありません</source>
        <translation>no permission to read it</translation>
    </message>
    <message>
        <source>ディスクから読み出せません（入出力エラー）</source>
        <translation>the disk could not be read (input/output error)</translation>
    </message>
    <message>
        <source>シンボリックリンクが多すぎるか、輪になっています</source>
        <translation>too many symbolic links, or a loop of them</translation>
    </message>
    <message>
        <source>途中の名前がフォルダーではありません</source>
        <translation>a name on its path is not a folder</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>メモリーが足りません</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>システムのエラーです（%1）</source>
        <translation>a system error (%1)</translation>
    </message>
    <message>
        <source>%1 を読めません: ファイルではなくフォルダーです。</source>
        <translation>%1 cannot be read: it is a folder, not a file.</translation>
    </message>
    <message>
        <source>%1 を読めません: 普通のファイルではありません（FIFO やデバイスなど）。</source>
        <translation>%1 cannot be read: it is not a regular file (a FIFO, a device or the like).</translation>
    </message>
    <message>
        <source>%1 を読めません: %2。</source>
        <translation>%1 cannot be read: %2.</translation>
    </message>
    <message>
        <source>%1 を最後まで読めません: %2。読めたところまでを数えています。</source>
        <translation>%1 cannot be read to its end: %2. What was read is counted.</translation>
    </message>
    <message>
        <source>1時間</source>
        <translation>hour</translation>
    </message>
    <message>
        <source>1日</source>
        <translation>day</translation>
    </message>
    <message>
        <source>1週間</source>
        <translation>week</translation>
    </message>
    <message>
        <source>1か月</source>
        <translation>month</translation>
    </message>
    <message>
        <source>1年</source>
        <translation>year</translation>
    </message>
    <message>
        <source>完走したゲームのタイム（%1ごとの中央値）</source>
        <translation>Times of Finished Games (Median per %1)</translation>
    </message>
    <message>
        <source>%1の最高</source>
        <translation>Best of the %1</translation>
    </message>
    <message>
        <source>PNG を保存できませんでした。</source>
        <translation>The picture could not be saved as PNG.</translation>
    </message>
    <message>
        <source>フォルダーを開くファイルマネージャーが見つかりません。記録はこのフォルダーにあります:</source>
        <translation>No file manager was found to open the folder. The records are in this folder:</translation>
    </message>
    <message>
        <source>表示時間</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>全試行</source>
        <translation>All trials</translation>
    </message>
    <message>
        <source>最近 %1 試行</source>
        <translation>Last %1 trials</translation>
    </message>
    <message>
        <source>アユム（Inoue &amp; Matsuzawa 2007）</source>
        <translation>Ayumu (Inoue &amp; Matsuzawa 2007)</translation>
    </message>
    <message>
        <source>大学生 9 人（Inoue &amp; Matsuzawa 2007）</source>
        <translation>Nine students (Inoue &amp; Matsuzawa 2007)</translation>
    </message>
    <message>
        <source>数字の数</source>
        <translation>Numerals</translation>
    </message>
    <message>
        <source>中央値 %1 ms（%2 〜 %3 ms）、%4 試行</source>
        <translation>median %1 ms (%2 to %3 ms), %4 trials</translation>
    </message>
    <message>
        <source>瞬間記憶課題</source>
        <translation>Flash Memory Task</translation>
    </message>
    <message>
        <source>%1 ms で見えていた時間</source>
        <translation>Shown at %1 ms</translation>
    </message>
    <message>
        <source>%1 (qp_flash.csv)</source>
        <translation>%1 (qp_flash.csv)</translation>
    </message>
    <message>
        <source>縦の線は 95 % の信頼区間（Wilson）です。</source>
        <translation>The upright lines are 95 % confidence intervals (Wilson).</translation>
    </message>
    <message>
        <source>参考の点は、Inoue &amp; Matsuzawa (2007), Current Biology 17(23): R1004–R1005 の図から読んだ、およその値です。練習を積んだ人はアユムと同じくらいできることが、Silberberg &amp; Kearns (2009), Animal Cognition 12: 405–407 と Cook &amp; Wilson (2010), Psychonomic Bulletin &amp; Review 17: 599–600 に示されています。</source>
        <translation>The reference points are approximate values read off the figure of Inoue &amp; Matsuzawa (2007), Current Biology 17(23): R1004–R1005. Practised humans do as well as Ayumu: Silberberg &amp; Kearns (2009), Animal Cognition 12: 405–407; Cook &amp; Wilson (2010), Psychonomic Bulletin &amp; Review 17: 599–600.</translation>
    </message>
    <message>
        <source>ゲーム</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>%1 に今回の記録を書き込めませんでした: %2。</source>
        <translation>Some of this run&apos;s history could not be written to %1: %2.</translation>
    </message>
    <message>
        <source>時間制限：表示時間ごとの正解率（数字 5 個）</source>
        <translation>Limited hold: correct at each hold (5 numerals)</translation>
    </message>
    <message>
        <source>マスキング：数字の数ごとの正解率</source>
        <translation>Masking: correct at each count of numerals</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>訓練(&amp;K)</source>
        <translation>&amp;Training</translation>
    </message>
    <message>
        <source>開始(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>最初から(&amp;T)</source>
        <translation>&amp;Abandon Game</translation>
    </message>
    <message>
        <source>オプション(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>成績(&amp;R)...</source>
        <translation>&amp;History...</translation>
    </message>
    <message>
        <source>ペルノカの終了(&amp;X)</source>
        <translation>E&amp;xit Perunoka</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>トピックの検索(&amp;H)</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About Perunoka</translation>
    </message>
    <message>
        <source>ペルノカ</source>
        <translation>Perunoka</translation>
    </message>
    <message>
        <source>このフォルダーではペルノカがすでに動いていますが、応答がありません。
そちらを閉じてから、もう一度起動してください。</source>
        <translation>Perunoka is already running in this folder, but it does not answer.
Close it, then start Perunoka again.</translation>
    </message>
    <message>
        <source>ペルノカ Ver%1</source>
        <translation>Perunoka version %1</translation>
    </message>
    <message>
        <source>数字の位置を覚える記憶力トレーニング  © ペルノカ開発チーム</source>
        <translation>Memory training for the positions of numbers  © the Perunoka developers</translation>
    </message>
    <message>
        <source>瞬間記憶課題(&amp;M)...</source>
        <translation>Flash &amp;Memory Task...</translation>
    </message>
    <message>
        <source>記録ファイル %1 は、ほかのフォルダーで動いているペルノカが使っています。
そちらを閉じてから、もう一度起動してください。</source>
        <translation>The records file %1 is in use by Perunoka running in another folder.
Close it there, then start again.</translation>
    </message>
</context>
<context>
    <name>NameDialog</name>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>あなたのお名前を、
ローマ字半角で
入力して下さい
（例&#x3000;min min）</source>
        <translation>Enter your name
in plain roman letters
(e.g. min min)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>殿堂</source>
        <translation>Hall of Fame</translation>
    </message>
    <message>
        <source>あと 1 文字</source>
        <translation>1 character left</translation>
    </message>
    <message>
        <source>あと %1 文字</source>
        <translation>%1 characters left</translation>
    </message>
    <message>
        <source>「%1」は使えません</source>
        <translation>“%1” not allowed</translation>
    </message>
    <message>
        <source>これ以上は入りません</source>
        <translation>The field is full</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>難易度</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>易しい</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>普通&#x3000;</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>ON </source>
        <translation>On</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>待ち受け画面</source>
        <translation>Idle screen</translation>
    </message>
    <message>
        <source>卍</source>
        <translation>Temple sign</translation>
    </message>
    <message>
        <source>ねこ</source>
        <translation>Cat</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>1 個 %1 秒、10 個 %2 秒</source>
        <translation>1 box %1 s, 10 boxes %2 s</translation>
    </message>
    <message>
        <source>フォーカスを動かすキー</source>
        <translation>Keys that move the focus</translation>
    </message>
    <message>
        <source>矢印キー</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>ポインター</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>肉球</source>
        <translation>Paw</translation>
    </message>
    <message>
        <source>システム</source>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>のこり : %1 / %2</source>
        <translation>Left: %1 / %2</translation>
    </message>
    <message>
        <source>経過時間 : %1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <source>難易度 : 易しい</source>
        <translation>Level: Easy</translation>
    </message>
    <message>
        <source>難易度 : 普通</source>
        <translation>Level: Normal</translation>
    </message>
    <message>
        <source>難易度 : 難しい</source>
        <translation>Level: Hard</translation>
    </message>
    <message>
        <source>Enter キーか 訓練 → 開始 でゲームを始めます</source>
        <translation>Press Enter, or choose Training → Start, to play</translation>
    </message>
</context>
</TS>
