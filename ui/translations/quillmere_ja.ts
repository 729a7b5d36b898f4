<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>BrowseForSaveFolder</name>
    <message>
        <source>Choose a path to save documents.</source>
        <translation>文献を保存するフォルダーを選択してください</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Patent documents as PDF files.</source>
        <translation>特許・実用新案の公報を PDF で保存します。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Type</source>
        <translation>種別</translation>
    </message>
    <message>
        <source>Patents</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Proxy Server</source>
        <translation>プロキシを使用</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>サーバー</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Example:
H09-123456
2000-123456 
2500001 </source>
        <translation>入力例：
H09-123456
2000-123456 
2500001 </translation>
    </message>
    <message>
        <source>Input Patents</source>
        <translation>文献番号の入力</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>オンラインヘルプ</translation>
    </message>
    <message>
        <source>Confirm to cancel?</source>
        <translation>ダウンロードを中止しますか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>About Quillmere(&amp;A)...</source>
        <translation>Quillmere のバージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Confirm to close?</source>
        <translation>ダウンロード中です。中止して終了しますか？</translation>
    </message>
    <message>
        <source>Service:</source>
        <translation>サービス：</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>%1 行目：%2</translation>
    </message>
    <message>
        <source>IPDL</source>
        <translation>IPDL（特許電子図書館）</translation>
    </message>
    <message>
        <source>EPO Open Patent Services</source>
        <translation>EPO Open Patent Services（欧州特許庁）</translation>
    </message>
</context>
<context>
    <name>COpsKeyDlg</name>
    <message>
        <source>no desktop session bus</source>
        <translation>デスクトップのセッションバスがありません</translation>
    </message>
    <message>
        <source>no Secret Service answers</source>
        <translation>Secret Service が応答しません</translation>
    </message>
    <message>
        <source>EPO key</source>
        <translation>EPO のキー</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>キー：</translation>
    </message>
    <message>
        <source>Secret:</source>
        <translation>シークレット：</translation>
    </message>
    <message>
        <source>Get a free key at the EPO&apos;s developer portal: %1</source>
        <translation>キーは EPO の開発者ポータルで無料で取得できます：%1</translation>
    </message>
    <message>
        <source>Remember it in the desktop&apos;s keyring</source>
        <translation>デスクトップのキーリングに保存する</translation>
    </message>
    <message>
        <source>The desktop&apos;s keyring cannot be used (%1): the key serves this job only.</source>
        <translation>デスクトップのキーリングを使用できません（%1）。このキーは今回のジョブにだけ使われます。</translation>
    </message>
    <message>
        <source>Forget the remembered key</source>
        <translation>保存したキーを削除</translation>
    </message>
    <message>
        <source>The key could not be forgotten: %1</source>
        <translation>キーを削除できませんでした：%1</translation>
    </message>
    <message>
        <source>The key or the secret holds a control character.</source>
        <translation>キーまたはシークレットに制御文字が含まれています。</translation>
    </message>
    <message>
        <source>The key could not be kept in the desktop&apos;s keyring (%1); it serves this job only.</source>
        <translation>キーをデスクトップのキーリングに保存できませんでした（%1）。このキーは今回のジョブにだけ使われます。</translation>
    </message>
</context>
<context>
    <name>CoreText</name>
    <message>
        <source>Max tasks is 30!</source>
        <translation>一度に指定できる番号は 30 件までです。</translation>
    </message>
    <message>
        <source>Please input patents.</source>
        <translation>文献番号を入力してください。</translation>
    </message>
    <message>
        <source>Please choose a path to keep documents.</source>
        <translation>保存先フォルダーを指定してください。</translation>
    </message>
    <message>
        <source>The path doesn&apos;t exist.</source>
        <translation>指定された保存先フォルダーが見つかりません。</translation>
    </message>
    <message>
        <source>The path isn&apos;t writable.</source>
        <translation>保存先フォルダーに書き込めません。</translation>
    </message>
    <message>
        <source>Please make sure the path is in English!</source>
        <translation>保存先のパスには半角の英数字と記号だけを使用してください。</translation>
    </message>
    <message>
        <source>Please input server IP and server port.</source>
        <translation>プロキシサーバーのアドレスとポート番号を入力してください。</translation>
    </message>
    <message>
        <source>Downloading cancelled.</source>
        <translation>ダウンロードを中止しました。</translation>
    </message>
    <message>
        <source> Failed to save PDF, please check the save path.</source>
        <translation>PDF を保存できませんでした。保存先を確認してください。</translation>
    </message>
    <message>
        <source> Failed to connect, please check the network.</source>
        <translation>サーバーに接続できませんでした。ネットワークの設定を確認してください。</translation>
    </message>
    <message>
        <source> Server Error, please try later.</source>
        <translation>サーバーエラーが発生しました。しばらくしてから再度お試しください。</translation>
    </message>
    <message>
        <source>Downloading finished.</source>
        <translation>ダウンロードが完了しました。</translation>
    </message>
    <message>
        <source>Downloading......</source>
        <translation>ダウンロード中……</translation>
    </message>
    <message>
        <source>%1 Failed to download, please try again.</source>
        <translation>%1 をダウンロードできませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the patent doesn&apos;t exist.</source>
        <translation>%1 をダウンロードできませんでした。該当する文献が見つかりません。</translation>
    </message>
    <message>
        <source>No PDF for %1</source>
        <translation>%1 の PDF がありません。</translation>
    </message>
    <message>
        <source>Failed to write the result log %1.</source>
        <translation>結果ログ %1 に書き込めませんでした。</translation>
    </message>
    <message>
        <source>Downloading %1 Page......</source>
        <translation>%1 をダウンロード中……</translation>
    </message>
    <message>
        <source>Downloading %1 No. %2......</source>
        <translation>%1 をダウンロード中（No. %2）……</translation>
    </message>
    <message>
        <source> Failed to connect, the proxy asks for a login.</source>
        <translation>プロキシサーバーがログインを求めているため、接続できませんでした。</translation>
    </message>
    <message>
        <source>Downloading %1 page %2 of %3......</source>
        <translation>%1 をダウンロード中（%3 ページ中 %2 ページ目）……</translation>
    </message>
    <message>
        <source>Waiting %1 s: the EPO asks for a pause.</source>
        <translation>%1 秒待機中：EPO から待機を求められました。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the EPO holds no full document for it.</source>
        <translation>%1 をダウンロードできませんでした。EPO に全文の文献がありません。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the EPO&apos;s fair-use limit stopped the job: %2 is used up; try again %3.</source>
        <translation>%1 をダウンロードできませんでした。EPO の利用上限によりジョブを停止しました：%2を使い切りました。%3もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or the number with its country and kind (EP1000000A1, EP.1000000.A1).</source>
        <translation>%1 は EPO に問い合わせできる番号ではありません。2000-123456、H09-123456、2500001 の形か、国と種別を付けた番号（EP1000000A1、EP.1000000.A1）を入力してください。</translation>
    </message>
    <message>
        <source>The kind %1 has no counterpart at the EPO: choose another kind, or give the number with its country and kind (JP2000123456A).</source>
        <translation>種別 %1 は EPO にありません。別の種別を選ぶか、国と種別を付けた番号（JP2000123456A）を入力してください。</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused (%1); check %2.</source>
        <translation>EPO からアクセストークンを取得できませんでした：キーまたはシークレットが拒否されました（%1）。%2を確認してください。</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused; check %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした：キーまたはシークレットが拒否されました。%1を確認してください。</translation>
    </message>
    <message>
        <source>%1: the EPO holds its text as %2 (%3 pages).</source>
        <translation>%1：EPO では本文が %2（%3 ページ）として収録されています。</translation>
    </message>
    <message>
        <source>%1: the EPO holds its text as %2 (%3 page).</source>
        <translation>%1：EPO では本文が %2（%3 ページ）として収録されています。</translation>
    </message>
    <message>
        <source>%1 Failed to save PDF, please check the save path.</source>
        <translation>%1 の PDF を保存できませんでした。保存先を確認してください。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, please check the network.</source>
        <translation>%1 をダウンロードできませんでした。サーバーに接続できません。ネットワークの設定を確認してください。</translation>
    </message>
    <message>
        <source>%1 Server Error, please try later.</source>
        <translation>%1 をダウンロードできませんでした。サーバーエラーが発生しました。しばらくしてから再度お試しください。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the proxy asks for a login.</source>
        <translation>%1 をダウンロードできませんでした。プロキシサーバーがログインを求めているため、接続できません。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the EPO&apos;s certificate could not be verified: %2.</source>
        <translation>%1 をダウンロードできませんでした。EPO のサーバー証明書を検証できないため、接続できません：%2</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the EPO&apos;s certificate could not be verified.</source>
        <translation>%1 をダウンロードできませんでした。EPO のサーバー証明書を検証できないため、接続できません。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>the hourly quota (about 450 MB an hour)</source>
        <translation>1 時間あたりの利用上限（1 時間に約 450 MB）</translation>
    </message>
    <message>
        <source>the weekly quota (4 GB a week)</source>
        <translation>1 週間あたりの利用上限（1 週間に 4 GB）</translation>
    </message>
    <message>
        <source>the daily quota for requests without a key</source>
        <translation>キーなしのリクエストに対する 1 日あたりの利用上限</translation>
    </message>
    <message>
        <source>a fair-use quota</source>
        <translation>利用上限</translation>
    </message>
    <message>
        <source>in an hour</source>
        <translation>1 時間後に</translation>
    </message>
    <message>
        <source>in a week</source>
        <translation>1 週間後に</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>明日</translation>
    </message>
    <message>
        <source>later</source>
        <translation>しばらくしてから</translation>
    </message>
    <message>
        <source>No access token from the EPO: the EPO&apos;s certificate could not be verified: %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした：EPO のサーバー証明書を検証できません：%1</translation>
    </message>
    <message>
        <source>No access token from the EPO: the EPO&apos;s certificate could not be verified.</source>
        <translation>EPO からアクセストークンを取得できませんでした：EPO のサーバー証明書を検証できません。</translation>
    </message>
    <message>
        <source>No access token from the EPO:%1</source>
        <translation>EPO からアクセストークンを取得できませんでした：%1</translation>
    </message>
    <message>
        <source>No access token from the EPO: its answer holds no token.</source>
        <translation>EPO からアクセストークンを取得できませんでした：応答にトークンが含まれていません。</translation>
    </message>
    <message>
        <source>No access token from the EPO: %1 is used up.</source>
        <translation>EPO からアクセストークンを取得できませんでした：%1を使い切りました。</translation>
    </message>
    <message>
        <source>No access token from the EPO: its token service answered %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした：トークンサービスがステータス %1 を返しました。</translation>
    </message>
    <message>
        <source>QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET</source>
        <translation>QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET</translation>
    </message>
    <message>
        <source>the first line of %1</source>
        <translation>%1 の 1 行目</translation>
    </message>
    <message>
        <source>the desktop&apos;s keyring</source>
        <translation>デスクトップのキーリング</translation>
    </message>
    <message>
        <source>the key and secret typed in the window</source>
        <translation>ウィンドウで入力したキーとシークレット</translation>
    </message>
    <message>
        <source>No key for the EPO&apos;s Open Patent Services: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>EPO Open Patent Services のキーがありません。QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に OPS アプリケーションのキーとシークレットを設定するか、1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>%1 is not set: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>%1 が設定されていません。QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に OPS アプリケーションのキーとシークレットを設定するか、1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>QUILLMERE_OPS_KEY or QUILLMERE_OPS_SECRET holds a control character: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>QUILLMERE_OPS_KEY または QUILLMERE_OPS_SECRET に制御文字が含まれています。QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に OPS アプリケーションのキーとシークレットを設定するか、1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>The credentials file %1 is a symbolic link: give the file itself to --ops-credentials.</source>
        <translation>認証情報ファイル %1 はシンボリックリンクです。--ops-credentials にはファイルそのものを指定してください。</translation>
    </message>
    <message>
        <source>Cannot open the credentials file %1: %2.</source>
        <translation>認証情報ファイル %1 を開けません：%2</translation>
    </message>
    <message>
        <source>The credentials file %1 is not a regular file.</source>
        <translation>認証情報ファイル %1 は通常のファイルではありません。</translation>
    </message>
    <message>
        <source>The credentials file %1 can be read by its group or by others: make it yours alone with chmod 600 %1.</source>
        <translation>認証情報ファイル %1 はグループまたは他のユーザーが読み取れます。chmod 600 %1 で自分だけが読めるようにしてください。</translation>
    </message>
    <message>
        <source>Cannot read the credentials file %1: %2.</source>
        <translation>認証情報ファイル %1 を読み取れません：%2</translation>
    </message>
    <message>
        <source>The first line of the credentials file %1 is not KEY:SECRET (your OPS application&apos;s key, a colon, its secret).</source>
        <translation>認証情報ファイル %1 の 1 行目が KEY:SECRET（OPS アプリケーションのキー、コロン、シークレット）の形になっていません。</translation>
    </message>
    <message>
        <source>The first line of the credentials file %1 holds a control character; it must be KEY:SECRET.</source>
        <translation>認証情報ファイル %1 の 1 行目に制御文字が含まれています。KEY:SECRET の形にしてください。</translation>
    </message>
    <message>
        <source>The EPO key in the desktop&apos;s keyring is not KEY:SECRET (your OPS application&apos;s key, a colon, its secret).</source>
        <translation>デスクトップのキーリングにある EPO のキーが KEY:SECRET（OPS アプリケーションのキー、コロン、シークレット）の形になっていません。</translation>
    </message>
    <message>
        <source>The EPO key in the desktop&apos;s keyring holds a control character; it must be KEY:SECRET.</source>
        <translation>デスクトップのキーリングにある EPO のキーに制御文字が含まれています。KEY:SECRET の形にしてください。</translation>
    </message>
    <message>
        <source>%1 takes an http or https address, not &apos;%2&apos;.</source>
        <translation>%1 には http または https のアドレスを指定してください（指定された値：&apos;%2&apos;）。</translation>
    </message>
    <message>
        <source>Cannot read the CA file %1 of %2: %3.</source>
        <translation>%2 の CA ファイル %1 を読み取れません：%3</translation>
    </message>
    <message>
        <source>The CA file %1 of %2 holds no certificate in PEM form (-----BEGIN CERTIFICATE-----).</source>
        <translation>%2 の CA ファイル %1 に PEM 形式（-----BEGIN CERTIFICATE-----）の証明書がありません。</translation>
    </message>
    <message>
        <source>The CA file %1 of %2 is too big: with the system&apos;s authorities it passes the 8,000,000 bytes that libcurl takes.</source>
        <translation>%2 の CA ファイル %1 が大きすぎます。システムの認証局と合わせると、libcurl が扱える 8,000,000 バイトを超えます。</translation>
    </message>
    <message>
        <source>Plain http would send the EPO key and secret unencrypted across the network: give %1 an https address (plain http goes only to a loopback address such as 127.0.0.1).</source>
        <translation>暗号化されていない http では、EPO のキーとシークレットが暗号化されずにネットワークを流れます。%1 には https のアドレスを指定してください（http が使えるのは 127.0.0.1 などのループバックアドレスだけです）。</translation>
    </message>
    <message>
        <source>Plain http through a proxy elsewhere would send the EPO key and secret unencrypted across the network: give %1 an https address (plain http goes only through a proxy at a loopback address such as 127.0.0.1).</source>
        <translation>他のマシンのプロキシを経由する http では、EPO のキーとシークレットが暗号化されずにネットワークを流れます。%1 には https のアドレスを指定してください（http が使えるのは 127.0.0.1 などのループバックアドレスにあるプロキシを経由する場合だけです）。</translation>
    </message>
</context>
<context>
    <name>DocumentKind</name>
    <message>
        <source>Published patent application</source>
        <translation>公開特許公報（特開）</translation>
    </message>
    <message>
        <source>Examined patent application publication</source>
        <translation>特許公報（特公）</translation>
    </message>
    <message>
        <source>Patent</source>
        <translation>特許公報（特許）</translation>
    </message>
    <message>
        <source>Japanese translation of PCT international application</source>
        <translation>公表特許公報（特表）</translation>
    </message>
    <message>
        <source>Patent specification</source>
        <translation>特許発明明細書</translation>
    </message>
    <message>
        <source>Journal of technical disclosure</source>
        <translation>公開技報</translation>
    </message>
    <message>
        <source>Domestic re-publication of PCT international application</source>
        <translation>再公表特許（再表）</translation>
    </message>
    <message>
        <source>Corrected patent specification</source>
        <translation>特許訂正明細書</translation>
    </message>
    <message>
        <source>Published utility model application</source>
        <translation>公開実用新案公報（実開）</translation>
    </message>
    <message>
        <source>Unexamined utility model specification</source>
        <translation>公開実用新案全文明細書</translation>
    </message>
    <message>
        <source>Registered utility model</source>
        <translation>登録実用新案公報（実登）</translation>
    </message>
    <message>
        <source>Examined utility model application publication</source>
        <translation>実用新案公報（実公）</translation>
    </message>
    <message>
        <source>Examined utility model registration</source>
        <translation>実用新案登録公報（実登）</translation>
    </message>
    <message>
        <source>Japanese translation of PCT international application(utility model)</source>
        <translation>公表実用新案公報（実表）</translation>
    </message>
    <message>
        <source>Examined utility model specification</source>
        <translation>登録実用新案明細書</translation>
    </message>
    <message>
        <source>Corrected utility model specification</source>
        <translation>実用新案訂正明細書</translation>
    </message>
</context>
<context>
    <name>OnlineHelp</name>
    <message>
        <source>The online help could not be opened: no web browser was found. Its address is:
%1</source>
        <translation>ウェブブラウザーが見つからないため、オンラインヘルプを開けませんでした。アドレスは次のとおりです：
%1</translation>
    </message>
</context>
</TS>
